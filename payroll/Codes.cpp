#include "payroll/Codes.h"

#include "kit/services/KeyCodes.h"
#include "kit/services/MessageBox.h"

namespace payroll {

QString codeLetters(const QString& fieldUpper) {
    if (fieldUpper == u"CONTRATO") return QStringLiteral("ITF");
    if (fieldUpper == u"JORNADA") return QStringLiteral("CP");
    return QStringLiteral("MH");
}

bool QZCODIGO(const runtime::Value& value, const QString& fieldUpper) {
    if (!value.isCharacter()) return false;
    const QString& text = value.text();
    // The length test is needed because an empty text counts as contained in the letters; "m"
    // fails since its upper case "M" differs.
    return text.size() == 1 && text == text.toUpper() && codeLetters(fieldUpper).contains(text);
}

bool QZLETRATECLA(int virtualKey, const QString& letters) {
    namespace vk = kit::vk;
    if (virtualKey == vk::F9 || virtualKey == vk::F10) return true;
    if (virtualKey < 32 || virtualKey > 126) return true;
    // These key numbers lie between 32 and 126 (End is 35, Delete 46), so the range test above
    // does not let them through.
    switch (virtualKey) {
        case vk::End:
        case vk::Home:
        case vk::Left:
        case vk::Up:
        case vk::Right:
        case vk::Down:
        case vk::Insert:
        case vk::Delete:
            return true;
        default:
            break;
    }
    const QChar c = QChar(virtualKey).toUpper();
    return letters.contains(c);
}

bool QZCODIGOS(const Values& card, const Dictionary& dict) {
    for (const char* name : {"Contrato", "Jornada", "Modo"}) {
        const QString field = QString::fromLatin1(name);
        if (!QZCODIGO(payroll::valueOf(dict, card, field), field.toUpper())) {
            kit::MsgStop(QStringLiteral("Revise ") + field +
                             QStringLiteral(": use solo las letras mayúsculas indicadas."),
                         QStringLiteral("Trabajadora"));
            return false;
        }
    }
    return true;
}

}  // namespace payroll
