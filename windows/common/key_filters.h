// What the key filters of number edits look at: typed characters only.
// Editing and dialog keys (Enter, Escape, Ctrl+A, the arrows) keep their
// usual meaning.
#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <functional>
#include <utility>

namespace windows {

// True when the key types a printable character (no Ctrl, Alt or Meta).
inline bool TypesACharacter(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  return !text.isEmpty() && text.at(0).isPrint();
}

// True for the keys a focused one-line edit acts on itself: characters,
// caret movement, deletion and Enter.
inline bool LineEditKey(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter:
      return true;
    default:
      return TypesACharacter(key);
  }
}

// Whether a key typed into an edit that holds `before` is taken.
using TypedKeyRule = std::function<bool(int key, const QString& before)>;

// True when `text`, typed character by character into an empty edit, passes
// the rule at every character. A character's key is its upper-case code,
// as Qt numbers the keys of printable characters.
inline bool PassesAsTyped(const QString& text, const TypedKeyRule& rule) {
  QString before;
  for (const QChar c : text) {
    if (!c.isPrint() || !rule(c.toUpper().unicode(), before)) return false;
    before += c;
  }
  return true;
}

// Every new text of an edit, also one that did not come from single keys
// (a paste, a drop, an undo), is judged: the edit keeps its text when the
// judge refuses. Texts the program sets stay as they are.
class TextJudgeValidator final : public QValidator {
 public:
  TextJudgeValidator(std::function<bool(const QString&)> judge, QObject* parent)
      : QValidator(parent), judge_(std::move(judge)) {}
  State validate(QString& text, int&) const override { return judge_(text) ? Acceptable : Invalid; }

 private:
  std::function<bool(const QString&)> judge_;
};

// The edit's texts are judged as if typed under its key rule.
inline void JudgeTextAsTyped(QLineEdit* edit, TypedKeyRule rule) {
  edit->setValidator(new TextJudgeValidator(
      [rule = std::move(rule)](const QString& text) { return PassesAsTyped(text, rule); }, edit));
}

}  // namespace windows
