#pragma once

#include <QString>

#include <exception>

namespace orvalune {

// The one failure callers of the API client handle: a French sentence shown unchanged.
class ErreurApi : public std::exception
{
public:
    explicit ErreurApi(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace orvalune
