#pragma once
// The demo folder's slaughter day, and what a new day keeps of the last one.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace korva::dbtool {

// The day the folder's demo was generated for (its file "dia", dd/mm/aaaa);
// today when the folder has none.
QDate diaDaPasta(const QString &pasta);
void gravaDiaDaPasta(const QString &pasta, const QDate &dia);

// The station's own settings in the folder: every key of the library's
// settings file but the role's password (it belongs to the database), and
// the PORT.INI the screen writes when it asks for a printer port.
struct ConfiguracaoEstacao {
    QList<QPair<QString, QVariant>> chaves;
    QByteArray portIni;
    bool temPortIni = false;
};
ConfiguracaoEstacao leConfiguracaoEstacao(const QString &pasta);
void restauraConfiguracaoEstacao(const QString &pasta, const ConfiguracaoEstacao &c);

// The station queue of the folder: how many items still wait to be sent
// (0 when the station never queued). Throws Erro when the file cannot be read.
int pendentesDaFila(const QString &arquivo);

} // namespace korva::dbtool
