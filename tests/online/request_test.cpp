/*
 * Checks that each request builder produces the expected fields, in the expected order, together
 * with the service and body form the request goes to. It also checks that field values are kept as
 * given, without escaping. Joined flattens a request's fields into one "name=value&..." string, so
 * each request is compared against a single expected text. A missing, extra, renamed or reordered
 * field changes that text. Values are joined raw, so the joined string is only a comparison key
 * and never a body sent anywhere.
 */
#include "online/request.h"

#include <gtest/gtest.h>

namespace zandrel {
namespace {

// The fields as "name=value" joined by "&": the order and names a service relies on.
std::string Joined(const TRequest& r)
{
    std::string s;
    // The ampersand goes only between fields, so a request with no fields joins to an empty string
    // and a single field gets no separator.
    for (const TField& f : r.Fields)
        s += (s.empty() ? "" : "&") + f.Name + "=" + f.Value;
    return s;
}

TEST(Request, EveryRequestCarriesItsFieldsInTheServicesOrder)
{
    TNaxUser u;
    u.Nick = "Ann";
    u.Pw = "pw12";
    u.City = "Riga";
    u.Country1 = "Latvia";
    u.Country2 = "1-020";
    u.Sex = 'W';
    u.EMail = "a@b.lv";
    u.DateR = "01.02.2024";
    u.R01 = u.R02 = u.R03 = "xxx";
    u.R04 = 0;
    u.R05 = 0;
    // A negative R06 shows that the builder writes a signed value as "-1" and does not clamp it.
    u.R06 = -1;
    // The sixth initializer, "Sk", is sent as skype after website's "Web", so the request's field
    // order is not the aggregate's member order and this case catches a builder that follows the
    // members.
    TInfo14 info{"N1", "N2", "Ab", "Te", "Em", "Sk", "Web", "Ok", "Vk", "Tg", "Fb", "Tw", "In", "Yt"};
    TNaxGame g;
    g.Kon = 5;
    g.Best = 120;
    g.Best5 = 40;
    g.Rating = 85.5;
    g.R1 = 3;
    g.R2 = "#";

    struct Case {
        TRequest request;
        TService service;
        TBodyForm form;
        std::string fields;
    };
    using S = TService;
    using F = TBodyForm;
    // Some expectations show formatting done by the builders. BuildReadPlace(0.000001) sends
    // "anyzlrating=0". BuildWriteRecord sends R8 as "3.1", appends "*" to the R10 argument ("#"
    // becomes "#*"), and adds a replay field only when a ninth argument is passed.
    // BuildTransferPoints puts the receiver in nick and the sender in from.
    const Case cases[] = {
        {BuildCreateAccount(u), S::Account, F::Raw,
         "nick=Ann&pw=pw12&city=Riga&country1=Latvia&country2=1-020&sex=W&email=a@b.lv&dater=01.02.2024&"
         "R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=-1"},
        {BuildLogin("Ann", "pw12"), S::Account, F::FieldList, "nick=Ann&pw=pw12&label0=0"},
        {BuildCountMembers(), S::Account, F::Raw, "label1=0"},
        {BuildReadPoints("Ann"), S::Account, F::FieldList, "nick=Ann&labelnaxread=0"},
        {BuildAddPoints("Ann", -25, "pw12"), S::Account, F::Raw, "nick=Ann&labelnaxsave=0&R04=-25&pw=pw12"},
        {BuildTransferPoints("Ann", "pw12", "Bob", 25), S::Account, F::Raw,
         "nick=Bob&labelnaxsave=0&R04=25&from=Ann&pw=pw12"},
        {BuildReadInfo("Ann"), S::Account, F::FieldList, "nick=Ann&labelinforead=0"},
        {BuildSaveInfo("Ann", "pw12", info), S::Account, F::Raw,
         "nick=Ann&labelinfosave=0&namei=N1&name2=N2&about=Ab&telephone=Te&emailo=Em&website=Web&skype=Sk&"
         "ok=Ok&vk=Vk&telegram=Tg&facebook=Fb&twitter=Tw&instagramm=In&youtube=Yt&pw=pw12"},
        {BuildReadGame("Ann", "pw12"), S::Account, F::FieldList, "nick=Ann&pw=pw12&anyzlbest=0"},
        {BuildSaveGame("Ann", "pw12", g), S::Account, F::Raw,
         "nick=Ann&pw=pw12&anyzlkon=5&anyzlbest=120&anyzlbest5=40&anyzlrating=85.5&anyzlR1=3&anyzlR2=#"},
        {BuildReadTopTen(), S::Account, F::FieldList, "anyzlkon=0"},
        {BuildReadPlace(0.000001), S::Account, F::Raw, "anyzlrating=0"},
        {BuildReadRecords(81), S::Records, F::FieldList, "gid=81"},
        {BuildCountRecords(103), S::Records, F::FieldList, "rgid=103"},
        {BuildWriteRecord(3, "Ann", "Riga", "1-020", 150, "W", "#", "#"), S::Records, F::Raw,
         "gid=3&nick=Ann&city=Riga&country=1-020&score=150&R7=W&R8=3.1&R9=#&R10=#*"},
        {BuildWriteRecord(81, "Ann", "Riga", "1-020", 50, "W", "#", "#", "WlJQ-_"), S::Records, F::Raw,
         "gid=81&nick=Ann&city=Riga&country=1-020&score=50&R7=W&R8=3.1&R9=#&R10=#*&replay=WlJQ-_"},
        {BuildNewSeed(3), S::Records, F::FieldList, "newseed=3"},
        {BuildReadStats(3), S::Stats, F::FieldList, "gid=3"},
        {BuildSendStart(3, "1", "0"), S::Stats, F::Raw, "gid=3&stat1=1&stat2=0"},
        {BuildSendLike(3, "1", "Ann"), S::Stats, F::Raw, "gid=3&stat3=1&stat4=Ann"},
        {BuildSendGameStats(3, {true, false, false, true, false, false, false, false, false, false, false, false}),
         S::Stats, F::Raw, "gid=3&R1=1&R2=0&R3=0&R4=1&R5=0&R6=0&R7=0&R8=0&R9=0&R10=0&R11=0&R12=0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Joined(c.request), c.fields);
        // Fields alone do not identify a request: BuildReadRecords and BuildReadStats both send
        // just a gid, but to different services.
        EXPECT_EQ(c.request.Service, c.service) << c.fields;
        EXPECT_EQ(c.request.Form, c.form) << c.fields;
    }
}

TEST(Request, ValuesAreKeptAsTheUserTypedThemForTheTransportToEncode)
{
    // "&" and "=" in a value stay inside that value; the transport percent-encodes them
    const TRequest r = BuildWriteRecord(3, "A&nick=B", "x=y", "1-001", 1, "M", "#", "#");
    // Asserting first stops the test before the dereferences below if Find gives null for the
    // name.
    ASSERT_NE(r.Find("nick"), nullptr);
    EXPECT_EQ(*r.Find("nick"), "A&nick=B");
    EXPECT_EQ(*r.Find("city"), "x=y");
    // Nine is the record builder's field count without a replay: if the "&nick=B" inside the value
    // had been split off, there would be more.
    EXPECT_EQ(r.Fields.size(), 9u);
}

}  // namespace
}  // namespace zandrel
