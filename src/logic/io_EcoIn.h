#pragma once

#include "platform/cdb/cellView.h"
#include "platform/host/messages.h"

#include <array>
#include <deque>
#include <optional>

class cppStreamReader;
class wlist;

// Applies an engineering change order to a placed cellView: statements such as
//
//     - Add Cell u9 of Model BUF_X1 ;
//     - Change Pin u3.A from Net n1 to Net n2 ;
//
// that add, delete and swap instances, add and delete nets, and move pins between nets. The added instances then get
// a first position among their neighbours.
class io_EcoIn {
public:
    static constexpr int kMaxStatement = 4096;

    explicit io_EcoIn(cppText fileName) : m_fileName(fileName) {}

    // Returns 1 after a complete run, in which a statement that can't be applied is reported and changes nothing.
    // Returns 0 when the file can't be opened or a statement lacks its '-', and raises a cppException for an unknown
    // keyword, a missing name or a statement that is too long; earlier statements then stay applied. The first
    // argument has no effect.
    int runECO(unsigned, cdb::cellView* cv);

private:
    struct Terminal;

    struct Counts {
        int pinsAttached = 0;
        int pinsChanged = 0;
        int cellsChanged = 0;
        int netsDeleted = 0;
        int cellsDeleted = 0;
        int pinsDetached = 0;
        int netsAdded = 0;
        int cellsAdded = 0;
    };

    // A byte that no text file holds, and the words of the error.
    struct Damage {
        int line;
        std::string text;
    };

    bool getLine(cppStreamReader& file);
    bool skipComment(int c, cppStreamReader& file);
    void newLine(const cppStreamReader& file);
    void store(char c)
    {
        m_statement += c;
        if (m_statement.size() >= kMaxStatement) raiseTooLong();
    }
    [[noreturn]] void raiseTooLong() const;
    void noteDamage(int c, const cppStreamReader& file);
    void apply(const wlist& words);

    void ecoAddCell(const wlist& words);
    void ecoAddNet(const wlist& words);
    void ecoAttachPin(const wlist& words);
    void ecoDetachPin(const wlist& words);
    void ecoChangePin(const wlist& words);
    void ecoChangeCell(const wlist& words);
    void ecoDeleteCell(const wlist& words);
    void ecoDeleteNet(const wlist& words);
    bool movePin(const Terminal& terminal, const cdb::net* from, const char* toNet);
    cdb::cellView* findMaster(const char* cellName) const;
    void reportIncomplete() const;

    void placeAddedInsts();
    void placeInst(cdb::inst* instance);
    void printStatistics() const;

    std::string m_fileName;
    std::string m_statement;
    // The line that the file has reached, and where in the file it begins; the line of the statement's first word.
    int m_line = 0;
    int64_t m_lineOffset = 0;
    int m_statementLine = 0;
    // Whether the statement ended at the '-' of the next one, which has lost its ';'.
    bool m_nextIsDash = false;
    std::optional<Damage> m_damage;
    cdb::cellView* m_cv = nullptr;
    // The latest first. By name, since a later statement may delete them.
    std::deque<std::string> m_addedInsts;
    Counts m_counts;
    // For the faults that each statement or form may repeat.
    mutable db::MessageCaps m_messages;
};
