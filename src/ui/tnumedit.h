#pragma once
// An edit box that holds a number. While focused it shows the plain value
// (exactly Decimals decimals, no thousands separators) and filters what is
// typed; otherwise it paints the value formatted, as the screens show
// weights and counts.
#include <QLineEdit>
#include <functional>

namespace korva::ui {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment a);
    int Decimals() const { return m_decimals; }
    void SetDecimals(int d);
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool s);
    // Digits and the first decimal separator of the text; negative when the
    // text starts with "-"; an empty text is 0.
    double Value() const;
    void SetValue(double v);
    // 0 and 0 mean no range.
    double MinValue() const { return m_min; }
    void SetMinValue(double v) { m_min = v; }
    double MaxValue() const { return m_max; }
    void SetMaxValue(double v) { m_max = v; }

    // Called when the focus leaves with the value out of range (the focus
    // stays). Without a handler the control beeps.
    std::function<void(TNumEdit &)> OnOutOfRange;

    // What the control paints while it does not have the focus.
    QString textoExibido() const;
    bool foraDaFaixa() const;

signals:
    // A key was refused (with a beep).
    void teclaRecusada();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QString textoEdicao(double v) const;
    bool digita(QChar c);
    void recusa();

    Qt::Alignment m_alignment = Qt::AlignRight;
    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_min = 0;
    double m_max = 0;
};

} // namespace korva::ui
