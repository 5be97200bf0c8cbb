/*
 * Installs a handler that records each box's text and answers OK, ignoring its other two
 * arguments.
 */
#include "tests/support/MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder()
    : m_installed(Platform::messageBoxSlot(), [this](const QString& text, const QString&, int) {
        m_texts << text;
        return int(Platform::IDOK);
    })
{
}
