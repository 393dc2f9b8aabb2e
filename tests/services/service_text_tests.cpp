// The services' text helpers and the reply parser, as tables.
#include <gtest/gtest.h>

#include <string>

#include "services/service_reply.h"
#include "services/service_text.h"

namespace {

// A space becomes a plus sign, and other bytes outside A-Z, a-z and 0-9 become a percent sign with
// two lower-case hex digits: the dot, 0x2e, gives %2e. This is stricter than usual URL encoding,
// which leaves - _ . ~ alone. Bytes are taken singly, so a lone 0xe4, which is not valid UTF-8,
// still gives %e4.
TEST(ServiceText, FormEncodesEveryByteButLettersAndDigits)
{
    const struct {
        std::string in;
        const char* out;
    } rows[] = {
        {"a b&c", "a+b%26c"},
        {"\x0a\xe4", "%0a%e4"},
        {"user@example.com", "user%40example%2ecom"},
        {"AZaz09-_.~", "AZaz09%2d%5f%2e%7e"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UrlEncodeForm(row.in), row.out) << row.in;
}

TEST(ServiceText, SplitsUrlsAndConvertsText)
{
    // The host lies between the double slash and the next slash, and the path keeps that slash and
    // the query. If either mark is missing, the result is empty.
    const auto parts = GetUrlHost("x://h/a/b?x=1");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->host, "h");
    EXPECT_EQ(parts->path, "/a/b?x=1");
    EXPECT_FALSE(GetUrlHost("no-slashes/a"));
    EXPECT_FALSE(GetUrlHost("http://host-only"));

    EXPECT_EQ(Utf8ToWide(""), std::wstring());
    EXPECT_EQ(Utf8ToWide("p\xc3\xa4ss"), std::wstring(L"p\u00e4ss"));
    EXPECT_FALSE(Utf8ToWide("bad \xff byte"));  // never a made-up text
    EXPECT_EQ(Utf8ToWideLenient("bad \xff"), std::wstring(L"bad \ufffd"));
    EXPECT_EQ(WideToUtf8(L"\u20ac"), "\xe2\x82\xac");
    // The literal is in two pieces because a hex escape would otherwise take the d as a further
    // digit. The control byte, which XML 1.0 does not allow, comes out as a space.
    EXPECT_EQ(XmlEscape("a&b <c> \x01" "d"), "a&amp;b &lt;c&gt; d");
}

TEST(ServiceReply, ParsesXmlWhereverItStands)
{
    const std::string marker(ServerErrorMarker);
    // The row with leading zero bytes gives its length, since a plain literal would end at the
    // first zero.
    const struct {
        std::string reply;
        const char* root;  // null: no document
    } rows[] = {
        {"<feed><entry/></feed>", "feed"},
        {"  \r\n<?xml version='1.0' encoding='UTF-8'?>\n<feed/>", "feed"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><rsp stat='ok'>\xe4</rsp>", "rsp"},
        {"junk before <rsp stat='ok'><a/></rsp> junk after", "rsp"},   // the second try
        {std::string("\0\0junk<rsp/>tail junk", 20), "rsp"},
        {"x<a/>", nullptr},                                            // under 16 bytes: no second try
        {"<html><body>busy</body><p></html>", nullptr},
        {"<rsp>" + marker + "</rsp>", nullptr},                         // the error page's marker
        {"", nullptr},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM 'http://127.0.0.1:1/x'>]><a>&e;</a>", "a"},  // never fetched
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const XmlDocPtr document = ParseServiceReply(rows[i].reply, "peer");
        ASSERT_EQ(document != nullptr, rows[i].root != nullptr) << "row " << i;
        if (document) {
            EXPECT_TRUE(HasLocalName(xmlDocGetRootElement(document.get()), rows[i].root)) << "row " << i;
        }
    }
}

}  // namespace
