// The OK, Abbrechen and Hilfe buttons as the dialogs find them: by id, with the dialog's texts,
// OK the default, and help on the button and on F1 from a field of the dialog.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "widgets/OkCancelHelp.h"

namespace quavel::test {
namespace {

// One row of the table test: the name labels failures, and the function selects the button box or
// the plain row overload.
struct Form {
  const char* name;
  OkCancelHelpTexts texts;
  // Adds the buttons to the dialog's layout.
  std::function<OkCancelHelp(QDialog&, QVBoxLayout&, const OkCancelHelpTexts&)> add;
};

OkCancelHelp InBox(QDialog& dialog, QVBoxLayout& layout, const OkCancelHelpTexts& texts) {
  auto* box = new QDialogButtonBox(&dialog);
  layout.addWidget(box);
  return AddOkCancelHelp(*box, texts);
}

// The layout already belongs to the dialog, so buttons put into the row become the dialog's
// children, which the later findChild lookup depends on.
OkCancelHelp InRow(QDialog&, QVBoxLayout& layout, const OkCancelHelpTexts& texts) {
  auto* row = new QHBoxLayout;
  layout.addLayout(row);
  return AddOkCancelHelp(*row, texts);
}

TEST(OkCancelHelpTest, ButtonsKeepTheirIdsTextsAndDefault) {
  // Designated initialisers replace only the named texts; "import dialog" therefore expects
  // Importieren, Abbrechen and &Hilfe.
  const Form forms[] = {
      {"song dialog", {}, InBox},
      {"import dialog", {.ok = QStringLiteral("Importieren")}, InBox},
      {"print range", {.help = QStringLiteral("Hilfe")}, InBox},
      {"installer", {.help = QStringLiteral("Hilfe")}, InRow},
      {"installer paths",
       {.ok = QStringLiteral("&Ok"), .cancel = QStringLiteral("&Abbruch")},
       InRow},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit(&dialog);
    layout->addWidget(field);
    const OkCancelHelp buttons = form.add(dialog, *layout, form.texts);
    const std::pair<const char*, QString> expected[] = {
        {"id1", form.texts.ok}, {"id2", form.texts.cancel}, {"id998", form.texts.help}};
    for (const auto& [id, text] : expected) {
      // The search goes by object name through the dialog, not through the returned pointers, so
      // it also proves that the buttons are parented under it.
      auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(id));
      ASSERT_NE(button, nullptr) << id;
      EXPECT_EQ(button->text(), text) << id;
      // Must be true for id1 and false for id2 and id998.
      EXPECT_EQ(button->isDefault(), button == buttons.ok) << id;
    }

    // Return in the field presses OK, and only OK.
    int okPressed = 0, cancelPressed = 0;
    QObject::connect(buttons.ok, &QPushButton::clicked, [&] { ++okPressed; });
    QObject::connect(buttons.cancel, &QPushButton::clicked, [&] { ++cancelPressed; });
    // QDialog clicks its default button on Return only while that button is visible, so the dialog
    // has to be shown before the key is sent.
    dialog.show();
    field->setFocus();
    // QLineEdit leaves Return unaccepted, so the key travels up to the dialog, which then clicks
    // the default button.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(okPressed, 1);
    EXPECT_EQ(cancelPressed, 0);
  }
}

TEST(OkCancelHelpTest, HelpAndF1ShowHelpAndLeaveTheDialogOpen) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* field = new QLineEdit(&dialog);
  layout->addWidget(field);
  auto* box = new QDialogButtonBox(&dialog);
  layout->addWidget(box);
  const OkCancelHelp buttons = AddOkCancelHelp(*box);
  int shown = 0;
  ConnectHelp(dialog, *buttons.help, [&] { ++shown; });
  dialog.show();
  dialog.activateWindow();
  // Shortcuts fire only in the active window; without this wait the F1 check below could fail for
  // reasons of timing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  field->setFocus();

  buttons.help->click();
  EXPECT_EQ(shown, 1);
  // The key goes to the field rather than the button, showing that the shortcut covers the whole
  // dialog. Both routes share one counter, which therefore goes from 1 to 2.
  QTest::keyClick(field, Qt::Key_F1);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace quavel::test
