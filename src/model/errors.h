#pragma once
// The exception classes every subsystem raises and catches.  Messages are
// the program's own texts (mostly Czech), kept as QString end to end.

#include <QString>
#include <exception>

// Base of the program's exceptions: carries a user-visible message.
class EBrindleError : public std::exception
{
public:
    explicit EBrindleError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends the operation that is running without any further report: whoever
// raised it has already told the user (the class library's EAbort).
class ESilentAbort : public EBrindleError
{
public:
    ESilentAbort() : EBrindleError(QStringLiteral("Operation aborted")) {}
};

// A binary stream or record that cannot have come from the program's own
// writer: truncated, negative or oversized counts, lengths past the end.
class EStreamError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// Text that cannot be stored in the single-byte code page of the binary
// files; the message names the object and proposes the XML form.
class EEncodingError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// A file operation that failed (write, rename, backup).
class EFileError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// An error of the template language.  The message starts with the caption of
// the template group whose template failed, so the user knows where to look.
class ECalcError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
    // "<group caption>.<text>"; a group outside the table counts as "error".
    static ECalcError CreateGroupFmt(int group, const QString &text);
};
