/*
 * Each override notes its call, then returns the matching answer field, so one answer serves
 * repeated calls until the test changes it.
 */
#pragma once

#include <vector>

#include "state/Dialogs.h"

// Answers the panels and the alert at once, as the test set them up, and records what was asked.
class FakeDialogs : public Dialogs
{
public:
    struct SaveRequest
    {
        QUrl directory;
        QString proposedName;
    };
    struct Warning
    {
        QString message;
        QString informativeText;
        QString confirm;
        QString cancel;
    };

    std::optional<QUrl> chooseImageToOpen() override
    {
        ++openCount;
        return openAnswer;
    }

    std::optional<QUrl> chooseSaveLocation(const QUrl &directory, const QString &proposedName) override
    {
        saveRequests.push_back({ directory, proposedName });
        return saveAnswer;
    }

    bool confirmWarning(const QString &message, const QString &informativeText, const QString &confirm,
        const QString &cancel) override
    {
        warnings.push_back({ message, informativeText, confirm, cancel });
        return confirmAnswer;
    }

    // Left empty, both answers mean that no file was chosen, and the false below declines every
    // warning.
    std::optional<QUrl> openAnswer;
    std::optional<QUrl> saveAnswer;
    bool confirmAnswer = false;

    // Opening passes no arguments, so a count is all there is to record; the vectors below keep
    // requests in call order.
    int openCount = 0;
    std::vector<SaveRequest> saveRequests;
    std::vector<Warning> warnings;
};
