#pragma once
// Value sets packed out of memory: a table that repeats once per record
// captures a set for every record, and keeping them all as live objects
// would make memory grow with the data.  Each set is packed into a compact
// byte form and appended to a temporary file (opened only for this program,
// removed with the spill); a set is read back by its record number and kept
// decoded among the last kCachedSets sets read or packed, so that walking
// the sets in order decodes each once.  Where no temporary file can be made
// or written (a full disk, a file-size limit) the packed bytes stay in
// memory: they are kept either way, only less compactly placed.
//
// Records never change once written: a list that changes a packed set packs
// the changed set as a new record, so lists sharing the spill keep theirs.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QTemporaryFile>
#include <array>
#include <memory>
#include <vector>

class TCellValues;

class TCellValuesSpill {
public:
    // How many decoded sets stay at hand; a set handed out by Decoded stays
    // alive until this many other sets were decoded or appended after it.
    static constexpr int kCachedSets = 64;

    TCellValuesSpill();
    ~TCellValuesSpill();
    TCellValuesSpill(const TCellValuesSpill&) = delete;
    TCellValuesSpill& operator=(const TCellValuesSpill&) = delete;

    // Packs Values as a new record and returns its number; Values itself is
    // kept at hand as that record's decoded set.
    int Append(std::shared_ptr<const TCellValues> values);
    // The set of Record: from the sets at hand, else read back and decoded.
    // Throws Exception when the file cannot be read or holds no such set.
    const TCellValues& Decoded(int record);
    // A set of Record of the caller's own, for changing it.
    std::shared_ptr<TCellValues> Unpacked(int record);
    int RecordCount() const { return int(m_ends.size()); }

private:
    // The packed bytes of Record, good until the next Read or Append.
    QByteArrayView Read(int record);
    void WritePending();
    void Keep(int record, std::shared_ptr<const TCellValues> values);

    QTemporaryFile m_file;
    bool m_inMemory = false;
    qint64 m_fileSize = 0;          // the bytes in the file; later ones are in m_memory
    // Records not written yet (all of them once the file failed).
    QByteArray m_memory;
    static constexpr qsizetype kWriteChunk = 64 * 1024;
    std::vector<qint64> m_ends;     // where each record ends among all bytes appended
    static constexpr qint64 kReadAhead = 64 * 1024;
    QByteArray m_read;              // bytes of the file read last, from m_readStart
    qint64 m_readStart = 0;

    // The sets at hand, in a ring: the oldest gives way to the next one.
    struct Held {
        int record = -1;
        std::shared_ptr<const TCellValues> values;
    };
    std::array<Held, kCachedSets> m_held;
    int m_nextHeld = 0;
    QHash<int, int> m_heldIndex;    // record -> position in m_held
};
