#include "SensitiveRuleEngine.h"

#include "Text.h"

QString SensitiveRuleEngine::normalizeOCRDigits(QStringView text)
{
    // Recognition confuses O/o with 0 and I/l/| with 1 inside digit runs; nothing else is repaired.
    QString digits;
    for (QStringView character : Text::characters(text)) {
        if (character == u"O" || character == u"o")
            digits += u'0';
        else if (character == u"I" || character == u"l" || character == u"|")
            digits += u'1';
        else if (Text::isNumber(character))
            digits += character;
    }
    return digits;
}
