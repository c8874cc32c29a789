// The help pages in the resources: every panel the program can ask for has a page that names
// its menu item or dialog, every link leads to a page, and every page is reachable from the
// contents.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <vector>

#include "resources/help/HelpPages.h"
#include "resources/menus/MenuTables.h"

namespace quavel {
namespace {

QString ReadPage(const QString& page) {
  QFile file(page);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString PageText(const QString& page) {
  QTextDocument document;
  document.setHtml(ReadPage(page));
  return document.toPlainText();
}

// The link targets of a page, as written in its anchors.
QStringList Links(const QString& page) {
  QTextDocument document;
  document.setHtml(ReadPage(page));
  QStringList links;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isAnchor() && !format.anchorHref().isEmpty()) links << format.anchorHref();
    }
  }
  links.removeDuplicates();
  return links;
}

// The resource path a relative link on a page leads to.
QString LinkTarget(const QString& page, const QString& link) {
  const QUrl target = HelpPageUrl(page).resolved(QUrl(link));
  return QStringLiteral(":") + target.path();
}

void CollectMenuItems(const std::vector<MenuEntry>& entries, std::vector<const MenuEntry*>& out) {
  for (const MenuEntry& entry : entries) {
    if (entry.separator()) continue;
    out.push_back(&entry);
    CollectMenuItems(entry.items, out);
  }
}

// The text a user sees on a menu item: without the mnemonic mark and the shortcut text.
QString MenuLabel(const MenuEntry& entry) {
  QString text = QString::fromUtf8(entry.text.data(), qsizetype(entry.text.size()));
  text = text.section(QLatin1Char('\t'), 0, 0);
  return text.remove(QLatin1Char('~'));
}

QStringList AllPages() {
  QStringList pages;
  for (const QString& name : QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}))
    pages << QStringLiteral(":/help/") + name;
  return pages;
}

TEST(HelpPages, EveryMenuHelpPanelHasAPageNamingItsItem) {
  std::vector<const MenuEntry*> items;
  CollectMenuItems(MenuBarEntries(), items);
  int panels = 0;
  for (const MenuEntry* item : items) {
    const int panel = HelpPanelOfMenuItem(item->id);
    if (panel == 0) continue;
    ++panels;
    const QString page = HelpPanelPage(panel);
    ASSERT_TRUE(QFile::exists(page)) << "menu item " << item->id << ", panel " << panel;
    EXPECT_TRUE(PageText(page).contains(MenuLabel(*item)))
        << page.toStdString() << " does not name " << MenuLabel(*item).toStdString();
  }
  // Every pull-down, sub-menu and item of the help table: a walk that misses some fails here.
  EXPECT_EQ(panels, 37);
}

// The panels outside the menus: the main window, the start-up window, the dialogs and the pages
// of the score settings notebook, each with the title its window shows.
struct PanelTitle {
  int panel;
  const char* title;
};
const PanelTitle DialogPanels[] = {
    {MainHelpPanel, "Hauptfenster"},
    {1, "Quavel"},
    {3401, "Quavel: Song-Texte eingeben"},
    {3405, "Takte einfügen"},
    {3410, "Über Quavel"},
    {3415, "Takte transponieren"},
    {3420, "Datei drucken"},
    {3425, "Drucker-Einstellungen"},
    {3430, "Druck-Optionen"},
    {3435, "Stück spielen"},
    {3440, "Klammer bearbeiten"},
    {3445, "Spur-Optionen"},
    {3450, "Takt-Optionen"},
    {3460, "Druckansicht - Optionen"},
    {3461, "Darstellung"},
    {3462, "Liedertexte"},
    {3463, "Spuren"},
    {3464, "Klammern"},
    {3465, "Layout"},
    {3466, "Layout II"},
    {3467, "Zoom"},
    {3468, "Versch."},
    {3469, "Farben"},
    {3470, "MIDI-Import"},
};

TEST(HelpPages, EveryDialogPanelHasAPageNamingItsWindow) {
  for (const PanelTitle& expected : DialogPanels) {
    const QString page = HelpPanelPage(expected.panel);
    ASSERT_TRUE(QFile::exists(page)) << "panel " << expected.panel;
    EXPECT_TRUE(PageText(page).contains(QString::fromUtf8(expected.title)))
        << page.toStdString() << " does not name " << expected.title;
  }
}

TEST(HelpPages, LinksLeadToPagesAndEveryPageIsReachableFromTheContents) {
  const QStringList pages = AllPages();
  ASSERT_TRUE(pages.contains(HelpContentsPage()));
  ASSERT_TRUE(pages.contains(HelpIndexPage()));

  QSet<QString> reached{HelpContentsPage()};
  QStringList queue{HelpContentsPage()};
  while (!queue.isEmpty()) {
    const QString page = queue.takeFirst();
    for (const QString& link : Links(page)) {
      EXPECT_TRUE(QUrl(link).isRelative())
          << page.toStdString() << " links out to " << link.toStdString();
      const QString target = LinkTarget(page, link);
      if (!QFile::exists(target)) {
        ADD_FAILURE() << page.toStdString() << " links to missing " << link.toStdString();
        continue;
      }
      if (!reached.contains(target)) {
        reached.insert(target);
        queue << target;
      }
    }
  }
  for (const QString& page : pages)
    EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is reached by no link";
}

TEST(HelpPages, EveryPageIsWellFormedWithATitle) {
  for (const QString& page : AllPages()) {
    QXmlStreamReader xml(ReadPage(page));
    QString title;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"title")
        title = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << page.toStdString() << ": " << xml.errorString().toStdString()
                                 << " in line " << xml.lineNumber();
    EXPECT_FALSE(title.trimmed().isEmpty()) << page.toStdString() << " has no title";
  }
}

// Texts the pages show as the program shows them: the print dialogs' word for cancelling, the
// buttons' "OK", the track pages' tabs, what the MIDI import takes, and no menu item followed by
// a sentence's point ("Drucken....").
TEST(HelpPages, TextsSayWhatTheProgramShows) {
  for (const QString& page : AllPages()) {
    const QString text = PageText(page);
    EXPECT_FALSE(text.contains(QStringLiteral("....")))
        << page.toStdString() << " runs a menu item into a full stop";
    EXPECT_FALSE(text.contains(QStringLiteral("„Ok“"))) << page.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Abbruch"))) << page.toStdString();
  }
  for (int panel : {3118, 3420, 3430}) {
    EXPECT_TRUE(PageText(HelpPanelPage(panel)).contains(QStringLiteral("„Abbrechen“"))) << panel;
  }
  const QString tracks = PageText(HelpPanelPage(3463));
  EXPECT_TRUE(tracks.contains(QStringLiteral("„0“"))) << "the first track's tab";
  const QString import = PageText(HelpPanelPage(3116));
  EXPECT_TRUE(import.contains(QStringLiteral("Tonart des Stücks nimmt Quavel")));
  const QString colours = PageText(HelpPanelPage(3469));
  EXPECT_TRUE(colours.contains(QStringLiteral("Klick"))) << "how a colour is chosen";
}

}  // namespace
}  // namespace quavel
