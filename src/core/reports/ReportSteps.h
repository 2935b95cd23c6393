#pragma once
// The statements of one report, counted for its progress and stopped between them when the
// report is cancelled.

#include "reports/ReportQueries.h"

#include <type_traits>

namespace reports {

class ReportSteps
{
public:
    ReportSteps(const ReportControl& control, int total) : m_control(control), m_total(total) {}

    // Before a statement: throws ReportCancelled once the cancel flag has been raised.
    void next() const
    {
        if (m_control.cancelled != nullptr && m_control.cancelled->load())
            throw ReportCancelled();
    }
    // After a statement: tells the progress.
    void done()
    {
        ++m_done;
        if (m_control.progress)
            m_control.progress(m_done, m_total);
    }
    // One statement's work between next() and done(), with what it returns.
    template <typename Read> decltype(auto) step(Read&& read)
    {
        next();
        if constexpr (std::is_void_v<std::invoke_result_t<Read>>) {
            read();
            done();
        } else {
            auto result = read();
            done();
            return result;
        }
    }
    // A statement the report turned out not to need (no attempts table): counted as done.
    void skip() { done(); }

private:
    const ReportControl& m_control;
    int m_total;
    int m_done = 0;
};

} // namespace reports
