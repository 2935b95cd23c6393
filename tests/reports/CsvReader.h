#pragma once
// Reads CSV back as a spreadsheet does (RFC 4180): records end at CRLF, a quoted field holds
// commas, line ends and doubled quotes. A stray quote or a bare line end is an error.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline std::optional<std::vector<QStringList>> readCsv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else {
                quoted = false;
                if (i + 1 < text.size() && text[i + 1] != u',' && text[i + 1] != u'\r')
                    return std::nullopt;
            }
        } else if (c == u'"') {
            if (!field.isEmpty())
                return std::nullopt;
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r') {
            if (i + 1 >= text.size() || text[i + 1] != u'\n')
                return std::nullopt;
            ++i;
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
        } else if (c == u'\n') {
            return std::nullopt;
        } else {
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !record.isEmpty())
        return std::nullopt; // every record ends with CRLF
    return records;
}
