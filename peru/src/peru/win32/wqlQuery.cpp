/*
 * Turns WQL text into a WqlQuery in two passes. tokenize splits the text into words, quoted texts
 * and one-character symbols, closed by an END token, or fails outright. A Parser then walks that
 * list with a single cursor; keyword, symbol and take consume a token only when it matches and
 * otherwise leave the cursor where it was. parseWqlQuery picks the SELECT or ASSOCIATORS grammar
 * by the first keyword, and both grammars fail unless every token up to END is used. quoteWqlText
 * goes the other way, escaping a value so that tokenize reads it back unchanged, e.g. it's becomes
 * 'it\'s' and reads back as it's.
 */
#include "wqlQuery.h"

#include <cctype>

namespace peru::win32 {

namespace {

// TEXT holds a quoted value with its quotes and escapes removed, and SYMBOL holds exactly one
// character. The END token closes every list, so peek always has a token to look at.
struct Token {
    enum Kind { WORD, TEXT, SYMBOL, END };
    Kind kind = END;
    std::string text;
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// nullopt for an unterminated text or a character outside the grammar.
std::optional<std::vector<Token>> tokenize(const std::string &text) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (isWordChar(c)) {
            // Takes the longest run of word characters as one token.
            size_t end = i;
            while (end < text.size() && isWordChar(text[end])) ++end;
            tokens.push_back({Token::WORD, text.substr(i, end - i)});
            i = end;
        } else if (c == '\'' || c == '"') {
            std::string value;
            size_t j = i + 1;
            // Only the quote character that opened the text closes it, so the other kind is
            // ordinary content: "it's" reads as it's.
            for (; j < text.size() && text[j] != c; ++j) {
                // A backslash makes the next character literal, even the closing quote: 'a\'b'
                // gives a'b. A backslash as the last character fails.
                if (text[j] == '\\') {
                    if (++j >= text.size()) return std::nullopt;
                }
                value += text[j];
            }
            // The text ended before the closing quote.
            if (j >= text.size()) return std::nullopt;
            tokens.push_back({Token::TEXT, value});
            i = j + 1;
        } else if (c == '*' || c == ',' || c == '=' || c == '{' || c == '}' || c == '.') {
            tokens.push_back({Token::SYMBOL, std::string(1, c)});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    // An empty or all-blank text yields just this END token.
    tokens.push_back({Token::END, std::string()});
    return tokens;
}

// Compares case-insensitively and needs both words to end together, so "SELECTX" does not match
// "SELECT".
bool sameWord(const std::string &a, const char *b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// Every test consumes a token only on success, so a caller can try one alternative after another.
// The callers here only take WORD or TEXT tokens, and none of the tests advance on END, so the
// cursor stays on END once it gets there.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    bool keyword(const char *word) {
        if (peek().kind != Token::WORD || !sameWord(peek().text, word)) return false;
        ++m_position;
        return true;
    }
    bool symbol(char c) {
        // text[0] always exists, since each SYMBOL token holds one character.
        if (peek().kind != Token::SYMBOL || peek().text[0] != c) return false;
        ++m_position;
        return true;
    }
    std::optional<std::string> take(Token::Kind kind) {
        if (peek().kind != kind) return std::nullopt;
        return m_tokens[m_position++].text;
    }
    bool atEnd() const { return peek().kind == Token::END; }

private:
    const Token &peek() const { return m_tokens[m_position]; }
    std::vector<Token> m_tokens;
    size_t m_position = 0;
};

// Runs after SELECT. "SELECT a, b FROM C WHERE d = 'x'" gives properties {a, b}, class C and the
// condition d = x. '*' leaves properties empty. A trailing comma fails, because the loop then
// needs another WORD.
std::optional<WqlQuery> parseSelect(Parser &parser) {
    WqlQuery query;
    if (!parser.symbol('*')) {
        do {
            std::optional<std::string> property = parser.take(Token::WORD);
            if (!property) return std::nullopt;
            query.properties.push_back(*property);
        } while (parser.symbol(','));
    }
    if (!parser.keyword("FROM")) return std::nullopt;
    std::optional<std::string> className = parser.take(Token::WORD);
    if (!className) return std::nullopt;
    query.className = *className;
    // There is at most one condition, only with '=', and its value must be quoted; an unquoted
    // value fails take(TEXT).
    if (parser.keyword("WHERE")) {
        std::optional<std::string> property = parser.take(Token::WORD);
        if (!property || !parser.symbol('=')) return std::nullopt;
        std::optional<std::string> value = parser.take(Token::TEXT);
        if (!value) return std::nullopt;
        query.hasCondition = true;
        query.conditionProperty = *property;
        query.conditionText = *value;
    }
    // Any extra tokens, such as a second condition, make the whole parse fail.
    if (!parser.atEnd()) return std::nullopt;
    return query;
}

// "ASSOCIATORS OF {A.Key='v'} WHERE ResultClass = B" gives class A, condition Key = v and result
// class B. The query is filled only after the whole text has matched.
std::optional<WqlQuery> parseAssociators(Parser &parser) {
    WqlQuery query;
    query.kind = WqlQuery::ASSOCIATORS;
    if (!parser.keyword("OF") || !parser.symbol('{')) return std::nullopt;
    std::optional<std::string> className = parser.take(Token::WORD);
    if (!className || !parser.symbol('.')) return std::nullopt;
    std::optional<std::string> property = parser.take(Token::WORD);
    if (!property || !parser.symbol('=')) return std::nullopt;
    std::optional<std::string> value = parser.take(Token::TEXT);
    if (!value || !parser.symbol('}')) return std::nullopt;
    // ResultClass is matched like a keyword, so its case does not matter.
    if (!parser.keyword("WHERE") || !parser.keyword("ResultClass") || !parser.symbol('=')) return std::nullopt;
    std::optional<std::string> resultClass = parser.take(Token::WORD);
    if (!resultClass || !parser.atEnd()) return std::nullopt;
    query.className = *className;
    query.hasCondition = true;
    query.conditionProperty = *property;
    query.conditionText = *value;
    query.resultClass = *resultClass;
    return query;
}

} // namespace

// Returns nullopt when tokenizing fails or when the first word is neither keyword.
std::optional<WqlQuery> parseWqlQuery(const std::string &text) {
    std::optional<std::vector<Token>> tokens = tokenize(text);
    if (!tokens) return std::nullopt;
    Parser parser(std::move(*tokens));
    if (parser.keyword("SELECT")) return parseSelect(parser);
    if (parser.keyword("ASSOCIATORS")) return parseAssociators(parser);
    return std::nullopt;
}

// Puts a backslash before each ' and \, which is exactly what tokenize removes.
std::string quoteWqlText(const std::string &text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

} // namespace peru::win32
