#pragma once
// Report files (.tbr): XML with one element per component, named by its
// class; published properties are attributes (nested settings as dotted names
// such as Font.Name, references by the name of the object referred to); the
// properties an object streams itself are one component stream, in
// hexadecimal, in the PropData attribute; owned objects are child elements.
// A property equal to its value in a fresh object of the class is left out.

#include <QByteArray>
#include <QString>

class TfrxComponent;
class TfrxReport;

constexpr int kReportFileVersion = 1;
// The most levels of elements a document may nest (the report, its pages,
// bands and objects need five); deeper input is refused as broken.
constexpr int kMaxReportNesting = 64;

QByteArray SaveReportToXml(const TfrxReport& report);
// Writes a temporary file and renames it over Path, so a failed save leaves
// the previous file intact.  Throws EFileWriteError naming the file and the
// reason on failure.
void SaveReportToFile(const TfrxReport& report, const QString& path);

// Replaces the content of Report with the document.  On any error (bad XML,
// unknown class or property, bad value, bad hex or stream, a reference to a
// missing object) throws EReadError with one message naming the source, the
// element and the reason, and leaves Report as it was.
void LoadReportFromXml(TfrxReport& report, const QByteArray& xml,
                       const QString& sourceName = QStringLiteral("report"));
void LoadReportFromFile(TfrxReport& report, const QString& path);

// One component and its children as an XML fragment (clipboard, copies).
QByteArray SaveComponentToXml(const TfrxComponent& component);
// Reads a fragment written by SaveComponentToXml into a new component owned by
// Owner.  References are resolved against the report Owner belongs to.
TfrxComponent* LoadComponentFromXml(const QByteArray& xml, TfrxComponent* owner);
