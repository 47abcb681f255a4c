#pragma once
// The rows a data set read from its query, kept so that a report can walk
// them as often as it likes.  Values sit in one flat array, row after row,
// until they take more memory than the store was given; from then on every
// row goes to a temporary file of the program's own in blocks (readable by
// the user alone; on Linux it has no name in the file system, like SQLite's
// own spill files, and it vanishes with the store), and reading a row reads
// its block back.  So memory stays bounded however many rows a query returns,
// and a walk from the first row to the last reads each block once.

#include <QHash>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#include <memory>
#include <vector>

class TfrxRowStore {
public:
    TfrxRowStore() = default;
    // Rows beyond MemoryBytes (estimated) go to the temporary file.
    explicit TfrxRowStore(const QStringList& fieldNames, qint64 memoryBytes = qint64(64) << 20);
    TfrxRowStore(TfrxRowStore&&) noexcept;
    TfrxRowStore& operator=(TfrxRowStore&&) noexcept;
    ~TfrxRowStore();

    const QStringList& FieldNames() const { return m_fieldNames; }
    int FieldCount() const { return int(m_fieldNames.size()); }
    int RowCount() const;
    // Column of the field, compared without regard to case; -1 when absent.
    int FieldIndex(const QString& name) const;

    // Rows are built value by value: FieldCount() appends make one row.
    // Throws Exception when the temporary file cannot be written.
    void Append(QVariant value);
    // The memory the values take, estimated: each QVariant and the text or
    // bytes it holds; rows in the temporary file counted too.
    qint64 ApproximateBytes() const { return m_bytes; }
    // True once rows went to the temporary file.
    bool Spilled() const { return m_file != nullptr; }
    // Drops a row left incomplete and gives back spare capacity.
    void Finish();

    // A copy: a row in the file is read back with its block.  Throws
    // Exception when the file cannot be read.
    QVariant At(int row, int column) const;
    void Clear();

private:
    static constexpr int kRowsPerBlock = 256;
    void Spill();
    void LoadBlock(int block) const;

    QStringList m_fieldNames;
    QHash<QString, int> m_index;  // lower-cased field name -> column
    std::vector<QVariant> m_values;  // all rows, or the file's block being written
    qint64 m_bytes = 0;
    qint64 m_memoryBytes = 0;
    qint64 m_count = 0;              // values appended
    std::unique_ptr<QTemporaryFile> m_file;
    std::vector<qint64> m_blockStarts;  // offset of each full block in the file
    // The block last read back.
    mutable int m_cachedBlock = -1;
    mutable std::vector<QVariant> m_cache;
};
