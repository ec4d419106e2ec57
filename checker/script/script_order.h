// The script check's findings in line order without holding them all: the
// check has several sources of findings (the bytes, the applied run, the
// hand-started run, the records), each making its own in line order, and
// their findings go out in the order that a stable sort by line of all of
// them, source after source, would give.
#pragma once
#include "checker/finding.h"

#include <deque>
#include <vector>

class ScriptLineOrder {
  public:
    ScriptLineOrder(FindingSink *sink, int sources) : sink_(sink), sources_(sources) {}

    // A finding of source, at a line not before any it has added or reached.
    void add(int source, Finding finding);
    // The source makes no more findings before line.
    void reach(int source, int line);
    // The source makes no more findings.
    void close(int source);

  private:
    struct Source {
        std::deque<Finding> waiting; // in line order
        int line = 0;                // none of its findings to come is before it
        bool open = true;
    };
    // Puts out each waiting finding that nothing still to come can precede.
    void flush();

    FindingSink *sink_;
    std::vector<Source> sources_;
    size_t waiting_ = 0; // in all sources
};
