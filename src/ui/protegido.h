#pragma once
// The guard at the event boundary. Qt must never see an exception leave an
// event handler or a slot, so every handler of a screen runs through here:
// a silent abort stops quietly (its message was already shown), any other
// failure is shown in the standard error box.
#include <functional>

class QWidget;

namespace korva::ui {

// Runs f. Returns true when it finished, false when it threw (and the
// failure was handled here). Never throws.
bool protegido(QWidget *pai, const std::function<void()> &f) noexcept;

// A slot that runs f through the guard, for QObject::connect:
//   connect(botao, &QAbstractButton::clicked, this, guardado(this, [this] { B_GravaClick(); }));
inline auto guardado(QWidget *pai, std::function<void()> f)
{
    return [pai, f = std::move(f)] { protegido(pai, f); };
}

// The hourglass for the time a block runs; restored however the block ends.
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

} // namespace korva::ui
