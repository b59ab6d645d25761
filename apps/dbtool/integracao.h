#pragma once
// What the database tool does for the integrations of a station: the
// automatic classification mode of a company, and the last rows of the
// integration log as a person reads them.
#include "dbtool/fixture.h"

namespace korva::dbtool {

// Mode 2 (the quality from the automatic classification service) for a
// company, or back to no automatic classification. A company without a
// classification API gets the API whose resources include the quality
// query. Raises when the company has no slaughter parameters.
void defineClassificacaoAutomatica(Fixture &f, int empresa, bool ligada);

// The last `quantos` rows of KORVA_MAT.INTEGRACAO_LOG, oldest first: when,
// resource, item, outcome, what was sent and what came back. Passwords and
// tokens that a row may quote are masked.
QString ultimasIntegracoes(Fixture &f, int quantos);

// The station's traceability queue of a demo folder: the file its settings
// file names (integracao/fila_arquivo), else the one the library uses on
// this machine with those settings (the station's data folder).
QString arquivoFilaDaPasta(const QString &pasta);

// The items still to send, oldest first, the refused ones, and the last
// `enviados` sent ones: id, when queued, operation, item, failed rounds,
// next try, last failure. A damaged file is recovered first and named.
QString listaFila(const QString &arquivo, int enviados);

// A log text with the values of password and token members, and bearer
// tokens, replaced by ***.
QString mascaraSegredos(const QString &texto);

} // namespace korva::dbtool
