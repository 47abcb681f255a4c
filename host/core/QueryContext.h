#pragma once
// What a data set's query is given by the preparation that opens it: the
// values of its named parameters, and a check that stops it when the user
// cancels.  The engine sets one context for a whole preparation; outside one
// (the designer asking a data set for its fields) queries get no values and
// cannot be cancelled.
//
// The parameter values are bound to the statement by the database driver,
// never pasted into its text.  Today the values come from the command line
// (tabella render --var Name=Value); the report's own variables are to join
// the same source once reports have them.

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class IQueryParameterSource {
public:
    virtual ~IQueryParameterSource() = default;
    // The value of the parameter called Name (compared without regard to
    // case), or nullopt when the source has none.
    virtual std::optional<QVariant> ParameterValue(const QString& name) const = 0;
};

// A fixed set of named values.
class TfrxNamedValues : public IQueryParameterSource {
public:
    // A later value of the same name replaces the earlier one.
    void Set(const QString& name, const QVariant& value);
    bool IsEmpty() const { return m_values.isEmpty(); }
    std::optional<QVariant> ParameterValue(const QString& name) const override;

private:
    QHash<QString, QVariant> m_values;  // lower-cased name -> value
};

struct TfrxQueryContext {
    const IQueryParameterSource* parameters = nullptr;
    // Called every few dozen milliseconds while a query waits for its rows or
    // reads them; it throws to stop the query (the data set then stops the
    // statement on the server too).
    std::function<void()> checkCancel;
};

// Makes Context the one queries on this thread get, for the scope's life.
class TfrxQueryContextScope {
public:
    explicit TfrxQueryContextScope(TfrxQueryContext context);
    ~TfrxQueryContextScope();
    TfrxQueryContextScope(const TfrxQueryContextScope&) = delete;
    TfrxQueryContextScope& operator=(const TfrxQueryContextScope&) = delete;

private:
    TfrxQueryContext m_previous;
};

// The context in force on this thread (empty outside a preparation).
const TfrxQueryContext& CurrentQueryContext();
