#pragma once
// multipart/form-data bodies for file uploads: text fields in order, then one file part, then the
// closing delimiter. The boundary is "velto-" + an upper-case UUID, new for every body.
// Double quotes, CR and LF in field names and file names are percent-escaped ("%22", "%0D",
// "%0A", as browsers do), and CR/LF in values become spaces, so no input can end a header line
// or a part early.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace velto::api {

struct MultipartBody {
    QByteArray boundary;
    QByteArray bytes;
    [[nodiscard]] QString contentType() const { return QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary); }
};

MultipartBody buildMultipart(const std::vector<std::pair<QString, QString>>& fields, const QString& fileName,
                             const QString& fileContentType, const QByteArray& fileBytes);

// "name" / file name inside a quoted header parameter.
QByteArray multipartQuoted(const QString& text);

}  // namespace velto::api
