#pragma once
// The slaughter line without people: the demo day's free sides, one after
// the other, read into the station's serial reader at line pace, each
// followed until the station saved it. For a company that saves on the read.
#include "dbtool/fixture.h"

#include <QStringList>

namespace korva::dbtool {

// A side still to classify today and the code its label carries.
struct LadoLivre {
    QString cracha;  // 4 characters
    QString banda;   // "A", "B" or "" (whole carcass)
    QString codigo;  // what the reader sends
    qint64 idRegistro = 0;
};

// The free sides of a company on a day, in line order (sequence, then A and B).
QList<LadoLivre> ladosLivres(Fixture &f, int empresa, const QDate &dia, int limite = -1);

struct OpcoesLinha {
    int empresa = 2;
    QDate dia = QDate::currentDate();
    double ritmoSegundos = 4;     // from one read to the next; 0: as soon as saved
    double esperaSegundos = 15;   // how long a side may take to be saved
    int limite = -1;              // sides to read (-1: all)
    QString leitor;               // the reader's input end (a pty)
    QString impressoras;          // the printer simulator's folder
};

struct ResultadoLinha {
    int lidos = 0;
    int gravados = 0;
    int etiquetas = 0;
    QStringList naoGravados;
};

// Runs the line; progress lines go to the given function.
ResultadoLinha rodaLinha(Fixture &f, const OpcoesLinha &o, const std::function<void(const QString &)> &progresso);

// Labels in a printer simulator folder: ZPL labels end with ^XZ; the demo's
// field-based labels start with their line "KORVA".
int contaEtiquetas(const QString &pasta);

} // namespace korva::dbtool
