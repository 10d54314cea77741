#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QUndoStack>

#include "AppTestSettings.h"
#include "FakeDialogs.h"
#include "FakePasteboard.h"
#include "FakeSceneRecognizer.h"
#include "FakeScheduler.h"
#include "state/AppViewModel.h"

// A view model on fake services and in-memory settings, with an undo stack attached as the main
// window attaches its own. The interface language is English.
class AppViewModelHarness
{
public:
    explicit AppViewModelHarness(
        QVariantMap settings = { { QStringLiteral("veilmark.uiLanguage"), QStringLiteral("en") } })
        : m_settings(std::move(settings))
    {
        model = std::make_unique<AppViewModel>(
            AppViewModel::Services { &recognizer, &pasteboard, &scheduler, &dialogs });
        model->attachUndoManager(&undoStack);
    }

    InMemorySettingsStore &store() { return m_settings.store(); }

    // A light screenshot-like picture; masks drawn on it change its pixels.
    static QImage screen(int width = 800, int height = 300)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 250));
        return image;
    }

    static OCRTextLine line(const QString &text, const QRectF &rect)
    {
        return OCRTextLine { text, rect, std::nullopt };
    }

    // Brings an image in and publishes its recognition at once.
    void load(const VisionScene &scene, const QImage &image = screen())
    {
        model->processImage(SourceImage(image), false, true);
        recognizer.finishLatest(scene);
    }

    const DetectedSensitiveItem *item(const QString &ruleId) const
    {
        for (const DetectedSensitiveItem &found : model->detectedItems()) {
            if (found.ruleId == ruleId)
                return &found;
        }
        return nullptr;
    }

    // Lets queued notifications (the undo stack's) arrive.
    static void settle() { QCoreApplication::processEvents(); }

    FakeSceneRecognizer recognizer;
    FakePasteboard pasteboard;
    FakeScheduler scheduler;
    FakeDialogs dialogs;
    QUndoStack undoStack;
    std::unique_ptr<AppViewModel> model;

private:
    AppTestSettings m_settings;
};
