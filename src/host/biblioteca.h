#pragma once
// The library's boundary with the host: its life cycle and the four entry
// points, as C++ functions that throw korva::Erro. exports.cpp wraps them in
// the exported C functions, which never let an exception cross into the host
// and keep the last error's message for it (UltimoErro).
#include <QDateTime>
#include <QString>
#include <functional>

class QDialog;

namespace korva::host {

// Keys of the connection text (one "name=value" per line, CR, LF or CR LF).
struct TextoConexao {
    QString servidor;       // "SERVER NAME"
    QString usuario;        // "USER NAME"
    QString senha;          // "PASSWORD"
    QString empresaPadrao;  // "DEFAULT COMPANY"
};
TextoConexao lerTextoConexao(const QString &texto);

enum class Estado { Carregada, Conectada, Finalizada };
Estado estado();

void DBSyncXE(const QString &textoConexao);
void SetEmpresa(double codigoEmpresa);
void Ex_F_ClassificacaoFinal(bool modal);
void LibExit();

// The modal clock rule: the local clock may differ from the server's by at
// most 3 hours (exactly 3 hours passes).
bool relogiosCompativeis(const QDateTime &local, double servidorDias);

// Test hooks: the local clock, and the factory of the classification screen.
void definirRelogioLocal(std::function<QDateTime()> relogio);
void definirFabricaTela(std::function<QDialog *()> fabrica);

// The most recently opened screen (null once a modal one was closed).
QDialog *F_ClassificacaoFinal();

} // namespace korva::host

namespace korva::host {
// Tests run several life cycles in one process.
void reiniciarParaTeste();
} // namespace korva::host
