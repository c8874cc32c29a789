// One page of the score settings notebook: the song it edits, the "active" flag that keeps the
// page from reading its own filling of the controls as the user's changes, the page messages
// of the notebook's buttons, and helpers that make controls named by their ids ("id3001").
//
// Threads: GUI thread. A page writes the song under `Song::Lock()`; the layout runs it starts
// take the lock themselves, so they never overlap a run on the layout worker.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "model/Song.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quavel {

// What the notebook needs from the song's window. Any of them may be empty.
struct NotebookHooks {
  std::function<void()> songChanged;  // repaint the song window and its status line
  std::function<void(int)> showHelp;  // a help panel by number
  std::function<QSize()> clientSize;  // the song window's client, for the zoom page
};

class NotebookPage : public QWidget {
 public:
  NotebookPage(Song& song, const NotebookHooks& hooks, int dialogId, int helpPanel, QString tabText,
               QString statusText);

  // "~Widerrufen": the values the page had when the notebook was opened go back into the song.
  virtual void PageRevert() {}
  // "~Standard": the default values go into the song.
  virtual void PageDefaults() {}
  // The notebook closes.
  virtual void PageClosing() {}

  int helpPanel() const { return helpPanel_; }
  const QString& tabText() const { return tabText_; }
  const QString& statusText() const { return statusText_; }

 protected:
  // While the page sets its own controls the flag is off and their reports are ignored.
  class Filling {
   public:
    explicit Filling(NotebookPage& page) : page_(page), was_(page.active_) {
      page_.active_ = false;
    }
    ~Filling() { page_.active_ = was_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

   private:
    NotebookPage& page_;
    bool was_;
  };

  Song& song() { return song_; }
  // Off while the page fills its controls and while it shows why a value is refused (the field
  // losing the focus to that message is no new entry).
  bool active() const { return active_ && !refusing_; }
  // Called at the end of a page's constructor, after it has filled its controls.
  void Activate() { active_ = true; }

  // The song window shows the song anew.
  void Repaint();
  // Systems and pages anew, then the repaint.
  void Rebreak();
  // The full layout run, then the repaint.
  void Relayout();

  QCheckBox* Check(int id, const QString& text);
  QRadioButton* Radio(int id, const QString& text);
  QPushButton* Button(int id, const QString& text);
  // An entry field; `limit` characters may be typed, more when the record already holds more.
  QLineEdit* Entry(int id, int limit = 32);
  QLabel* Text(const QString& text);
  QGroupBox* Group(const QString& title);
  // A length field shows `millimetres` as centimetres with `suffix`.
  static void ShowLength(QLineEdit* field, double millimetres, const char* suffix);
  // The field's number × `scale`, or `previous` when the field holds no number.
  static float ReadLength(const QLineEdit* field, float previous, double scale = 10.0);
  // The length typed into `field` (centimetres) in millimetres, when it lies from `lowest` to
  // `highest` millimetres; otherwise, and for text that is no number, the field is refused
  // with a message naming `label` and the range in centimetres, and nothing is returned.
  std::optional<float> CheckedLength(QLineEdit* field, const char* label, double lowest,
                                     double highest);
  // The number typed into `field`, cut toward zero, when it lies from `lowest` to `highest`;
  // otherwise refused as above.
  std::optional<int32_t> CheckedCount(QLineEdit* field, const char* label, int lowest, int highest);
  // A song text into a field, its limit widened to the text's length.
  static void ShowText(QLineEdit* field, const Cp850String& text);
  // The field's text for a record of `limit` characters; the record's own text when the
  // field still shows it, so a longer stored text is never cut.
  static Cp850String TextOf(const QLineEdit* field, const Cp850String& stored, size_t limit);

 private:
  void Refuse(QLineEdit* field, const std::string& message);

  Song& song_;
  NotebookHooks hooks_;
  int helpPanel_;
  QString tabText_, statusText_;
  bool active_ = false;
  bool refusing_ = false;
};

// Tells the user in a message box titled "Quavel" why the value in `field` is refused, then
// gives the field the focus with its whole text selected, so it can be typed again.
void RefuseValue(QWidget* parent, QLineEdit* field, const std::string& message);

// "~Text" of the design as Qt's mnemonic "&Text".
QString Mnemonic(const char* text);

}  // namespace quavel
