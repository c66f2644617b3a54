#pragma once

#include "exchange/ImportLimits.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class IXmlHandler;
struct zip;

// A package that is a zip archive but not a readable workbook: a part missing, damaged or malformed.
class CPackageError : public std::runtime_error
{
public:
    // The message in the language of messages; what() holds it as UTF-8.
    explicit CPackageError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The zip package of a workbook (.xlsx, .ods), read part by part with libzip. Before anything is unpacked,
// every part's declared size is held to the limits; a part must then unpack to exactly its declared size
// and checksum, so that a damaged or lying archive is refused rather than read cut short or padded.
class CWorkbookPackage
{
public:
    explicit CWorkbookPackage(const SImportLimits& limits);
    ~CWorkbookPackage();
    CWorkbookPackage(const CWorkbookPackage&) = delete;
    CWorkbookPackage& operator=(const CWorkbookPackage&) = delete;

    // False when the file is no zip archive or a part is larger than the limits; ErrorString() says why.
    bool Open(const QString& path);
    QString ErrorString() const { return m_error; }

    // The size the package declares for the part; 0 when it has none.
    quint64 DeclaredSize(const std::string& name) const;

    // The unpacked part; empty when the package has no such part and it is not required. Throws
    // CPackageError.
    QByteArray Part(const std::string& name, bool required) const;

    // Streams the part's XML into the handler as it unpacks. False when the package has no such part and
    // it is not required. Throws CPackageError: a damaged part is reported before an empty one, an empty
    // one before XML that is not well formed (naming the part and the byte), that before what the handler
    // threw.
    bool ParseXmlPart(const std::string& name, bool required, IXmlHandler& handler) const;

private:
    class CPartReader;
    // The part as it unpacks; null when the package has no such part and it is not required.
    std::unique_ptr<CPartReader> OpenPart(const std::string& name, bool required) const;
    // Why the archive's declarations cannot be read within the limits; empty when they can.
    QString CheckDeclarations(qint64 fileSize) const;

    SImportLimits m_limits;
    zip* m_archive = nullptr;
    QString m_error;
};

// Opens the package at the path and runs read on it, turning every way it can fail into one message
// for the user: "not an .xlsx workbook (...)" for a file that is no intact zip archive, "not a readable
// .xlsx workbook: ..." for a package without a readable sheet. `format` names the kind (".xlsx").
bool ReadWorkbookPackage(const QString& path, const SImportLimits& limits, const QString& format,
                         const std::function<void(const CWorkbookPackage&)>& read, QString& error);

bool EndsWith(std::string_view text, std::string_view end);
