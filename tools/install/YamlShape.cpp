/*
 * Checks a parsed workbook source through yaml-cpp's event parser, which builds no nodes.
 * ExpansionCounter records how many values each anchored node stands for and adds that count at
 * every alias. It throws TooManyAliasValues once aliases add more than maxAliasValues. check()
 * runs it over the first document, then parses on only to warn about a second one.
 */
#include "YamlShape.h"

#include <map>
#include <sstream>
#include <vector>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

namespace install {

namespace {

// Stops the parser at the first alias that crosses the bound.
struct TooManyAliasValues
{
    // The line of the alias that crossed the bound.
    int line;
};

int lineOf(const YAML::Mark& mark)
{
    return mark.line < 0 ? 0 : mark.line + 1;
}

// Counts the values a document stands for once its aliases are expanded, as the reader
// would meet them, without expanding anything.
class ExpansionCounter : public YAML::EventHandler
{
public:
    int documentLine = 0;

    void OnDocumentStart(const YAML::Mark& mark) override { documentLine = lineOf(mark); }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { leaf(anchor, 1); }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override
    {
        const auto it = m_sizes.find(anchor);
        // An alias whose anchor is unknown or still open, as inside its own anchored node, counts
        // as 1.
        const long long size = it == m_sizes.end() ? 1 : it->second;
        // For example, &a [x, y] stands for 3 values, a list and two scalars. Each *a adds 3, so
        // the 33,334th alias passes 100000 and stops the parse.
        m_aliasValues += size;
        if (m_aliasValues > maxAliasValues)
            throw TooManyAliasValues{lineOf(mark)};
        // Adding to m_total lets an anchored node that holds aliases count their expansion. For
        // example, &b with ten *a stands for 1 + 30 = 31, so each *b adds 31.
        m_total += size;
    }
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                  const std::string&) override
    {
        leaf(anchor, 1);
    }
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override
    {
        open(anchor);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override
    {
        open(anchor);
    }
    void OnMapEnd() override { close(); }

private:
    struct Open
    {
        YAML::anchor_t anchor;
        long long totalBefore;
    };

    void leaf(YAML::anchor_t anchor, long long size)
    {
        m_total += size;
        if (anchor != YAML::NullAnchor)
            m_sizes[anchor] = size;
    }
    // A list or mapping counts as one value; at close, its size becomes everything counted since
    // it opened.
    void open(YAML::anchor_t anchor)
    {
        m_open.push_back({anchor, m_total});
        m_total += 1;
    }
    void close()
    {
        if (m_open.empty())
            return;
        const Open node = m_open.back();
        m_open.pop_back();
        if (node.anchor != YAML::NullAnchor)
            m_sizes[node.anchor] = m_total - node.totalBefore;
    }

    std::map<YAML::anchor_t, long long> m_sizes; // values each anchored node stands for
    std::vector<Open> m_open;
    long long m_total = 0;
    long long m_aliasValues = 0; // values that aliases add, bounded by maxAliasValues
};

} // namespace

bool YamlShape::check(const std::string& source)
{
    std::istringstream in(source);
    YAML::Parser parser(in);
    ExpansionCounter first;
    try {
        parser.HandleNextDocument(first);
    } catch (const TooManyAliasValues& e) {
        m_diagnostics.error(e.line, QStringLiteral("aliases expand the workbook by more than %1 "
                                                   "values; write the content out instead")
                                        .arg(maxAliasValues));
        return false;
    } catch (const YAML::Exception&) {
        // Returning true leaves a syntax error with no message here.
        return true; // the reader reports what does not parse
    }
    // Only the first document is read: a second one is most likely a mistake.
    ExpansionCounter second;
    int line = 0;
    try {
        // HandleNextDocument returns false when no document follows, which is the usual case.
        if (!parser.HandleNextDocument(second))
            return true;
        line = second.documentLine;
    } catch (const TooManyAliasValues& e) {
        // The second document's faults only help place the warning; its start line is preferred,
        // and otherwise the fault's line is used.
        line = second.documentLine > 0 ? second.documentLine : e.line;
    } catch (const YAML::ParserException& e) {
        line = second.documentLine > 0 ? second.documentLine : lineOf(e.mark);
    }
    m_diagnostics.warning(line, QStringLiteral("the file holds a second YAML document, which "
                                               "the tool ignores"));
    return true;
}

} // namespace install
