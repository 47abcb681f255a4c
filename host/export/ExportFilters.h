#pragma once
// Settings objects of the HTML and RTF exports, as a program places them
// (the demo window owns one of each).  While one exists, the preview's
// export to its format takes its settings; without one the defaults apply.

#include "host/export/HtmlExport.h"
#include "host/export/RtfExport.h"
#include <QObject>

class TfrxCustomExportFilter : public QObject {
    Q_OBJECT
public:
    explicit TfrxCustomExportFilter(QObject* parent = nullptr);
    ~TfrxCustomExportFilter() override;

    // The filter of class T that was made first and still exists, or null.
    template <class T> static T* Find()
    {
        for (TfrxCustomExportFilter* filter : Filters())
            if (auto* found = qobject_cast<T*>(filter))
                return found;
        return nullptr;
    }

private:
    static QList<TfrxCustomExportFilter*>& Filters();
};

class TfrxHTMLExport : public TfrxCustomExportFilter {
    Q_OBJECT
    Q_PROPERTY(bool PageBreaks READ PageBreaks WRITE SetPageBreaks)
    Q_PROPERTY(bool Pictures READ Pictures WRITE SetPictures)
public:
    explicit TfrxHTMLExport(QObject* parent = nullptr) : TfrxCustomExportFilter(parent) {}

    bool PageBreaks() const { return m_settings.pageBreaks; }
    void SetPageBreaks(bool value) { m_settings.pageBreaks = value; }
    bool Pictures() const { return m_settings.pictures; }
    void SetPictures(bool value) { m_settings.pictures = value; }
    const THtmlExportSettings& Settings() const { return m_settings; }

private:
    THtmlExportSettings m_settings;
};

class TfrxRTFExport : public TfrxCustomExportFilter {
    Q_OBJECT
    Q_PROPERTY(bool Pictures READ Pictures WRITE SetPictures)
public:
    explicit TfrxRTFExport(QObject* parent = nullptr) : TfrxCustomExportFilter(parent) {}

    bool Pictures() const { return m_settings.pictures; }
    void SetPictures(bool value) { m_settings.pictures = value; }
    const TRtfExportSettings& Settings() const { return m_settings; }

private:
    TRtfExportSettings m_settings;
};

// The settings the preview exports with: those of the filter that exists,
// or the defaults.
THtmlExportSettings CurrentHtmlExportSettings();
TRtfExportSettings CurrentRtfExportSettings();
