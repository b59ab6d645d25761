#pragma once
// The demo folder's slaughter day, and what a new day keeps of the last one.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::dbtool {

// The day the folder's demo was generated for (its file "dia", dd/mm/aaaa);
// today when the folder has none.
QDate diaDaPasta(const QString &pasta);
void gravaDiaDaPasta(const QString &pasta, const QDate &dia);
bool diaGravado(const QString &pasta);

class Fixture;

// The station's own settings in the folder: every key of the library's
// settings file but the role's password (it belongs to the database), the
// PORT.INI of its devices and the printer ports the screen chose for each
// station row (asked on the first start, changed with the printer lists).
struct ConfiguracaoEstacao {
    QList<QPair<QString, QVariant>> chaves;
    QByteArray portIni;
    bool temPortIni = false;
    struct Portas {
        QVariant id, porta1, porta2;
    };
    QList<Portas> portas;
    bool vazia() const { return chaves.isEmpty() && !temPortIni && portas.isEmpty(); }
};
// The database part is read only when a fixture is given.
ConfiguracaoEstacao leConfiguracaoEstacao(const QString &pasta, Fixture *banco);
void restauraConfiguracaoEstacao(Fixture &banco, const ConfiguracaoEstacao &c);

// The station queue of the folder: the items still to send, those the
// service refused and the damaged files set aside (none when the station
// never queued). Throws Erro when the file cannot be read.
struct ItensDaFila {
    int pendentes = 0;
    int recusados = 0;
    QStringList danificadas;
};
ItensDaFila itensDaFila(const QString &arquivo);

} // namespace korva::dbtool
