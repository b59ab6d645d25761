#pragma once
// A test database plus the library's session module connected to it, as the
// host leaves it after DBSyncXE: Global_Library exists and its connection is
// open with the role, the language settings and the company set.
#include "session/globallibrary.h"
#include "support/bancoteste.h"

#include <QTemporaryDir>

namespace korva::teste {

class SessaoTeste {
public:
    explicit SessaoTeste(int empresa = 1);
    ~SessaoTeste();

    BancoTeste &banco() { return m_banco; }
    dbtool::Fixture &fx() { return m_banco.fx(); }
    db::Connection &conexao() { return Global_Library->DBXConnection; }
    QString pastaTemporaria() const { return m_tmp.path(); }
    QString arquivoConfiguracao() const;
    // Adds a key to the library's settings file ("portas/COM5", ...).
    void configurar(const QString &chave, const QString &valor);

private:
    BancoTeste m_banco;
    QTemporaryDir m_tmp;
};

} // namespace korva::teste
