#pragma once
// The clipboard as the copy actions use it: cleared, then one plain text written.

#include <QString>

namespace velto::ui::kit {

class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    // Empties the clipboard.
    virtual void clear() = 0;
    // True when the clipboard took the text.
    virtual bool putText(const QString& text) = 0;
};

// The desktop's clipboard; it took the text when it reads the text back.
class SystemClipboard final : public TextClipboard {
public:
    void clear() override;
    bool putText(const QString& text) override;
    static SystemClipboard& shared();
};

// Clears the clipboard, then writes the text; true when it took it.
bool copyPlainText(TextClipboard& clipboard, const QString& text);

}  // namespace velto::ui::kit
