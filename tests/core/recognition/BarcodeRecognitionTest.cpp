// ZXing behind the service: real codes drawn into an image come back with their symbology and box.
#include <gtest/gtest.h>

#include <QPainter>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "recognition/OCRService.h"
#include "recognition/ZXingBarcodeRecognizer.h"

namespace {

struct CodeCase
{
    const char *name;
    ZXing::BarcodeFormat format;
    const char *content;
    QSize size;
    const char *symbology;
    bool isQR;
};

void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class BarcodeRecognition : public ::testing::TestWithParam<CodeCase>
{
};

// Draws the code pixel by pixel while recording the bounds of its dark pixels, then takes the
// image through the recognizer and the service and compares the resulting box with those bounds.
TEST_P(BarcodeRecognition, FindsTheCodeWithItsSymbologyAndBox)
{
    const CodeCase &c = GetParam();
    const QPoint origin(100, 60);
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The margin is blank space around the code, which readers need in order to find its edge.
    const ZXing::BitMatrix code = ZXing::MultiFormatWriter(c.format).setMargin(2).encode(
        std::string(c.content), c.size.width(), c.size.height());
    // Grows over dark pixels only, so the blank margin is not part of it.
    QRect inked;
    {
        // The inner block destroys the painter, which ends painting before the image is read.
        QPainter painter(&image);
        for (int y = 0; y < code.height(); ++y) {
            for (int x = 0; x < code.width(); ++x) {
                if (!code.get(x, y))
                    continue;
                painter.fillRect(origin.x() + x, origin.y() + y, 1, 1, Qt::black);
                inked |= QRect(origin.x() + x, origin.y() + y, 1, 1);
            }
        }
    }

    const ZXingBarcodeRecognizer recognizer;
    const auto observations = recognizer.detectBarcodes(image);
    ASSERT_TRUE(observations.hasValue());
    const auto codes = OCRService::barcodes(observations.value(), image.size());
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].symbology, c.symbology);
    EXPECT_EQ(codes[0].isQR, c.isQR);
    // The padded box covers the code and stays close around it.
    const QRectF box = codes[0].pixelRect;
    // The box may cut up to 4 pixels off each side of the ink and, by the check after it, reach up
    // to 40 beyond. With ink starting at x = 110, the box's left edge must lie between 70 and 114.
    EXPECT_TRUE(box.contains(QRectF(inked).adjusted(4, 4, -4, -4)))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    EXPECT_TRUE(QRectF(inked).adjusted(-40, -40, 40, 40).contains(box));
}

INSTANTIATE_TEST_SUITE_P(Codes, BarcodeRecognition,
    ::testing::Values(CodeCase { "qr", ZXing::BarcodeFormat::QRCode, "https://example.com/otp",
                          QSize(160, 160), "QRCode", true },
        CodeCase {
            "code128", ZXing::BarcodeFormat::Code128, "VEILMARK-12345", QSize(300, 80), "Code128", false },
        CodeCase { "dataMatrix", ZXing::BarcodeFormat::DataMatrix, "VEILMARK", QSize(120, 120), "DataMatrix",
            false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BarcodeRecognitionErrors, AnImageWithoutPixelsIsAnError)
{
    // A null image has to give an error, which a caller can tell from an image that was read and
    // holds no codes.
    EXPECT_FALSE(ZXingBarcodeRecognizer().detectBarcodes(QImage()).hasValue());
}

} // namespace
