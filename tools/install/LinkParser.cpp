#include "LinkParser.h"

#include <link-grammar/link-includes.h>

#include <cmath>
#include <stdexcept>

namespace install {

namespace {

// The parser reports on standard error unless given a handler; the checker says what matters
// in its own words, so the library's notes are kept back and only its last error is kept.
QString& lastError()
{
    static QString text;
    return text;
}

void keepErrors(lg_errinfo* info, void*)
{
    if (info->severity <= lg_Error)
        lastError() = QString::fromUtf8(info->text).trimmed();
}

// More than this many linkages of the lowest cost say nothing more about a word.
constexpr int linkageLimit = 64;

ParsedLinkage readLinkage(Linkage_s* linkage)
{
    ParsedLinkage result;
    const size_t words = linkage_get_num_words(linkage);
    for (size_t w = 0; w < words; ++w) {
        ParsedWord word;
        word.entry = QString::fromUtf8(linkage_get_word(linkage, w));
        word.wall =
            word.entry == QLatin1String("LEFT-WALL") || word.entry == QLatin1String("RIGHT-WALL");
        word.byteStart = int(linkage_get_word_byte_start(linkage, w));
        word.byteEnd = int(linkage_get_word_byte_end(linkage, w));
        result.words.push_back(word);
    }
    // The library works out the links' domains when it first prints them.
    linkage_free_links_and_domains(linkage_print_links_and_domains(linkage));
    const size_t links = linkage_get_num_links(linkage);
    for (size_t l = 0; l < links; ++l) {
        ParsedLink link;
        link.left = int(linkage_get_link_lword(linkage, l));
        link.right = int(linkage_get_link_rword(linkage, l));
        link.label = QString::fromUtf8(linkage_get_link_label(linkage, l));
        const char** names = linkage_get_link_domain_names(linkage, l);
        const int domains = linkage_get_link_num_domains(linkage, l);
        for (int d = 0; d < domains; ++d)
            link.domains << QString::fromUtf8(names[d]);
        result.links.push_back(link);
    }
    return result;
}

} // namespace

struct LinkParser::Handles
{
    Dictionary dictionary = nullptr;
    Parse_Options options = nullptr;
};

LinkParser::LinkParser() : m_handles(std::make_unique<Handles>())
{
    lg_error_set_handler(keepErrors, nullptr);
    lastError().clear();
    m_handles->dictionary = dictionary_create_lang("en");
    if (!m_handles->dictionary) {
        throw std::runtime_error(
            QStringLiteral("cannot load Link Grammar's English dictionary%1")
                .arg(lastError().isEmpty() ? QString() : QStringLiteral(": ") + lastError())
                .toStdString());
    }
    Parse_Options options = parse_options_create();
    parse_options_set_verbosity(options, 0);
    parse_options_set_linkage_limit(options, linkageLimit);
    // Only complete readings: a sentence that needs a word left out has no reading here.
    parse_options_set_min_null_count(options, 0);
    parse_options_set_max_null_count(options, 0);
    parse_options_set_islands_ok(options, false);
    // A word the dictionary lacks is guessed from its form, never "corrected" into another.
    parse_options_set_spell_guess(options, 0);
    parse_options_set_max_parse_time(options, 10);
    m_handles->options = options;
}

LinkParser::~LinkParser()
{
    if (m_handles->options)
        parse_options_delete(m_handles->options);
    if (m_handles->dictionary)
        dictionary_delete(m_handles->dictionary);
}

ParseResult LinkParser::parse(const QString& text) const
{
    ParseResult result;
    const QByteArray utf8 = text.toUtf8();
    // Link Grammar's own sentence, not the workbook's of the same name.
    ::Sentence sentence = sentence_create(utf8.constData(), m_handles->dictionary);
    if (!sentence)
        return result;
    if (sentence_split(sentence, m_handles->options) == 0 &&
        sentence_parse(sentence, m_handles->options) > 0 && sentence_null_count(sentence) == 0) {
        const int found = std::min(sentence_num_linkages_post_processed(sentence), linkageLimit);
        double best = -1;
        for (int i = 0; i < found; ++i) {
            if (sentence_num_violations(sentence, i) > 0)
                continue;
            const double cost = sentence_disjunct_cost(sentence, i);
            if (best < 0)
                best = cost;
            // Linkages come cheapest first; a dearer one is a reading the parser likes less.
            if (std::abs(cost - best) > 1e-6)
                break;
            if (Linkage_s* linkage = linkage_create(i, sentence, m_handles->options)) {
                result.linkages.push_back(readLinkage(linkage));
                linkage_delete(linkage);
            }
        }
    }
    sentence_delete(sentence);
    return result;
}

} // namespace install
