/*
 * Sets up the session each test runs in: the library is pointed at a settings file inside the
 * temporary folder, the role password and the work and data folders are written into it, and
 * Global_Library is replaced by a new one whose connection is opened on the test database for the
 * given company. The destructor deletes that library, nulls the pointer and clears the settings
 * path.
 */
#include "support/sessaoteste.h"

#include "platform/configuracao.h"

#include <QDir>
#include <QSettings>

namespace korva::teste {

SessaoTeste::SessaoTeste(int empresa)
{
    platform::definirArquivoConfiguracao(arquivoConfiguracao());
    configurar(QStringLiteral("banco/senha_papel"), m_banco.cred().senhaPapel);
    configurar(QStringLiteral("pastas/trabalho"), m_tmp.filePath(QStringLiteral("trabalho")));
    configurar(QStringLiteral("pastas/dados"), m_tmp.filePath(QStringLiteral("dados")));
    TGlobal_Library::definirPastaLog(m_tmp.path());
    delete Global_Library;
    Global_Library = new TGlobal_Library;
    db::Connection &c = Global_Library->DBXConnection;
    c.setDatabase(m_banco.servidor());
    c.setUserName(m_banco.cred().usuario);
    c.setPassword(m_banco.cred().senha);
    c.setParam(QStringLiteral("DEFAULT COMPANY"), QString::number(empresa));
    c.open();
}

SessaoTeste::~SessaoTeste()
{
    delete Global_Library;
    Global_Library = nullptr;
    platform::definirArquivoConfiguracao(QString());
}

QString SessaoTeste::arquivoConfiguracao() const { return QDir(m_tmp.path()).filePath(QStringLiteral("classificacaofinal.ini")); }

// Each call opens the file anew and writes one key, which QSettings saves when s is destroyed.
void SessaoTeste::configurar(const QString &chave, const QString &valor)
{
    QSettings s(arquivoConfiguracao(), QSettings::IniFormat);
    s.setValue(chave, valor);
}

} // namespace korva::teste
