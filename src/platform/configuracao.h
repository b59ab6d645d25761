#pragma once
// The library's settings file, kept where plant IT keeps such settings: the
// file named by the environment variable KORVA_CONFIG, otherwise
// "classificacaofinal.ini" beside the program. INI format. Keys in use:
//   [banco]  senha_papel      password of the role KORVA_USER (secret)
//   [portas] COM1=..., LPT1=...  device path, file or tcp://host:port per port name
//   [situacao_impressora] LPT1=0  no status request to that network printer
//   [sons]   ok, erro         sound files of the screen and the message dialog
//   [pastas] trabalho         local working folder (PORT.INI of the reader)
#include <QString>

namespace korva::platform {

QString arquivoConfiguracao();
QString configuracao(const QString &chave, const QString &padrao = {});
// Tests and tools point the library at another file.
void definirArquivoConfiguracao(const QString &arquivo);

} // namespace korva::platform
