#pragma once

#include <algorithm>
#include <vector>

#include <QPointer>

#include "shell/StatusBar.h"

class FakeStatusBar;

// A status item that records every image it was given.
class FakeStatusItem : public StatusItem
{
public:
    explicit FakeStatusItem(std::vector<FakeStatusItem *> &live)
        : m_live(live)
    {
        m_live.push_back(this);
    }
    ~FakeStatusItem() override { m_live.erase(std::find(m_live.begin(), m_live.end(), this)); }

    QIcon image() const override { return m_image; }
    void setImage(const QIcon &image) override
    {
        m_image = image;
        images.push_back(image);
    }
    QString toolTip() const override { return m_toolTip; }
    void setToolTip(const QString &text) override { m_toolTip = text; }
    QMenu *menu() const override { return m_menu; }
    void setMenu(QMenu *menu) override { m_menu = menu; }

    std::vector<QIcon> images;

private:
    std::vector<FakeStatusItem *> &m_live;
    QIcon m_image;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
};

// A status area the test can make unavailable; it keeps count of the items made and alive.
class FakeStatusBar : public StatusBar
{
public:
    bool isAvailable() const override { return available; }
    std::unique_ptr<StatusItem> makeItem() override
    {
        ++madeCount;
        return std::make_unique<FakeStatusItem>(live);
    }

    bool available = true;
    int madeCount = 0;
    std::vector<FakeStatusItem *> live;
};
