#pragma once

#include <QProxyStyle>

// Tool tips appear 200 ms after the pointer comes to rest, sooner than the toolkit's default, so that
// the toolbar's icon-only buttons explain themselves quickly.
class ToolTipDelayStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int initialDelayMs = 200;

    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;

    // Puts the style in place over the application's style (once; again only if it was replaced).
    static void install();
};
