#pragma once
// The workstation's single-byte code page, Windows-1252 (the plant's), in
// which field-based labels reach the printer. It is Latin-1 plus the
// typographic characters of 0x80-0x9F ("€", "“", "”", "–", ...). The table is
// our own: the toolkit offers Latin-1 only, without them.
#include <QByteArray>
#include <QString>

namespace korva {

// A character the code page lacks becomes '?', one per character.
QByteArray ParaPaginaCodigo(const QString &texto);
QString DePaginaCodigo(const QByteArray &bytes);

} // namespace korva
