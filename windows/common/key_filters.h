// What the key filters of number edits look at: typed characters only.
// Editing and dialog keys (Enter, Escape, Ctrl+A, the arrows) keep their
// usual meaning.
#pragma once

#include <QKeyEvent>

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

}  // namespace windows
