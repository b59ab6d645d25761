#pragma once
// The JSON the traceability services receive is written here, not by Qt:
// members keep the order they were given in (QJsonObject sorts them) and
// text is escaped the way the services expect. QJsonDocument only reads
// their answers (see lerObjetoJSON).
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace korva::integracao {

class ValorJSON {
public:
    enum class Tipo { Nulo, Logico, Inteiro, Decimal, Texto, Lista, Objeto, Bruto };
    struct Membro;

    ValorJSON() = default;
    static ValorJSON logico(bool v);
    static ValorJSON inteiro(qint64 v);
    // Written as a quoted text with two decimals ("245.50").
    static ValorJSON decimal(double v);
    static ValorJSON texto(const QString &v);
    static ValorJSON lista();
    static ValorJSON objeto();
    // JSON text written as it is (the caller vouches that it is valid).
    static ValorJSON bruto(const QString &json);

    Tipo tipo() const { return m_tipo; }

    // Objects keep their members in the order they were defined; defining a
    // member that already exists replaces its value in place.
    void define(const QString &nome, const ValorJSON &valor);
    const ValorJSON *membro(const QString &nome) const;
    const std::vector<Membro> &membros() const { return m_membros; }
    void acrescenta(const ValorJSON &item);
    const std::vector<ValorJSON> &itens() const { return m_itens; }

    bool comoLogico() const { return m_logico; }
    qint64 comoInteiro() const { return m_inteiro; }
    double comoDecimal() const { return m_decimal; }
    const QString &comoTexto() const { return m_texto; }

    // The value as plain text, without quotes or escapes: texts as they are,
    // numbers in digits, null as "null"; lists and objects as JSON.
    QString textoSimples() const;

private:
    Tipo m_tipo = Tipo::Nulo;
    bool m_logico = false;
    qint64 m_inteiro = 0;
    double m_decimal = 0;
    QString m_texto;
    std::vector<ValorJSON> m_itens;
    std::vector<Membro> m_membros;
};

struct ValorJSON::Membro {
    QString nome;
    ValorJSON valor;
};

enum class Escape {
    // What the services receive: anything but ASCII letters, digits and
    // ! $ ' ( ) * - . @ _ becomes \uXXXX; "/" is "\/" after "<".
    Envio,
    // Texts kept for people (the integration log): only what JSON requires.
    Minimo,
};

QString escreveJSON(const ValorJSON &valor, Escape escape = Escape::Envio);
// One text between double quotes.
QString textoJSON(const QString &texto, Escape escape = Escape::Envio);
// Rounded to two decimals, point as separator, at least one integer digit.
QString decimalJSON(double valor);

// Reading answers: the text as a JSON object, when it is one.
std::optional<QJsonObject> lerObjetoJSON(const QString &texto);
// A member as text: texts as they are, numbers in digits, true/false,
// objects and arrays as compact JSON, null or missing as empty.
QString textoDoMembro(const QJsonObject &objeto, const QString &nome);

} // namespace korva::integracao
