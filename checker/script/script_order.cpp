#include "checker/script/script_order.h"

#include <utility>

void ScriptLineOrder::add(int source, Finding finding) {
    sources_[source].waiting.push_back(std::move(finding));
    ++waiting_;
    flush();
}

void ScriptLineOrder::reach(int source, int line) {
    sources_[source].line = line;
    flush();
}

void ScriptLineOrder::close(int source) {
    sources_[source].open = false;
    flush();
}

void ScriptLineOrder::flush() {
    const int count = static_cast<int>(sources_.size());
    while (waiting_) {
        // The first by line of the waiting findings; on a tie, the earlier source's.
        int first = -1;
        for (int s = 0; s < count; ++s)
            if (!sources_[s].waiting.empty() &&
                (first < 0 ||
                 sources_[s].waiting.front().line < sources_[first].waiting.front().line))
                first = s;
        const int line = sources_[first].waiting.front().line;
        // An open source with nothing waiting may still make a finding that
        // comes before it: at its line, when it is an earlier source.
        for (int s = 0; s < count; ++s) {
            const Source &other = sources_[s];
            if (s != first && other.open && other.waiting.empty() &&
                (other.line < line || (other.line == line && s < first)))
                return;
        }
        sink_->add(sources_[first].waiting.front());
        sources_[first].waiting.pop_front();
        --waiting_;
    }
}
