#pragma once

#include <functional>

class QWidget;

// The one way every view follows the interface language and the appearance. A view sets all its fixed
// texts in `retranslate()` and draws from the model and the theme in `refresh()`; `follow` runs
// `retranslate` at once and again on every change of the interface language, and `refresh` whenever
// the palette in force changes, which is when a change of appearance has taken effect (the store
// applies the appearance on the next turn of the event loop, so the view reads the new colours).
// The connections end with the view.
//
//     MyView::MyView(...)
//     {
//         ...build the widgets...
//         Retranslate::follow(this);
//         refresh();
//     }
namespace Retranslate {

void follow(QWidget *view, std::function<void()> retranslate, std::function<void()> refresh);

template <typename View> void follow(View *view)
{
    follow(
        view, [view] { view->retranslate(); }, [view] { view->refresh(); });
}

} // namespace Retranslate
