// The exported entry points. A host written in another language cannot catch
// C++ exceptions, so none crosses this boundary: every call records its
// failure, and the host reads it with UltimoErro() right after the call
// (an empty text means the call succeeded). A C++ host linking the library
// directly may call the throwing functions of host/biblioteca.h instead.
#include "db/erros.h"
#include "host/biblioteca.h"

#include <QByteArray>
#include <cstdint>
#include <exception>

#if defined(_WIN32)
// exports.def names the exports undecorated (DBSyncXE, not _DBSyncXE@12), as
// the host imports them; dllexport would add the decorated names as well.
#define KORVA_EXPORT extern "C"
#define KORVA_CALL __stdcall
#else
#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))
#define KORVA_CALL
#endif

namespace {
QByteArray g_ultimoErro; // UTF-8

template <typename F>
void chamada(F &&f)
{
    g_ultimoErro.clear();
    try {
        f();
    } catch (const korva::Erro &e) {
        g_ultimoErro = e.mensagem().toUtf8();
    } catch (const std::exception &e) {
        g_ultimoErro = QByteArray(e.what());
    } catch (...) {
        g_ultimoErro = QByteArrayLiteral("Erro desconhecido na biblioteca de classificação final.");
    }
}
} // namespace

KORVA_EXPORT void KORVA_CALL DBSyncXE(std::int32_t, std::int32_t, const char *textoConexao)
{
    chamada([&] { korva::host::DBSyncXE(QString::fromLocal8Bit(textoConexao ? textoConexao : "")); });
}

KORVA_EXPORT void KORVA_CALL SetEmpresa(double codigoEmpresa)
{
    chamada([&] { korva::host::SetEmpresa(codigoEmpresa); });
}

KORVA_EXPORT void KORVA_CALL Ex_F_ClassificacaoFinal(std::int32_t, unsigned char modal)
{
    chamada([&] { korva::host::Ex_F_ClassificacaoFinal(modal != 0); });
}

KORVA_EXPORT void KORVA_CALL LibExit()
{
    chamada([] { korva::host::LibExit(); });
}

// The message of the last call's failure (UTF-8), empty when it succeeded.
KORVA_EXPORT const char *KORVA_CALL UltimoErro()
{
    return g_ultimoErro.constData();
}
