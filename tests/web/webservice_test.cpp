/*
 * Checks how the address of a web service is built from the setting and what is sent along with
 * it. urlForPath joins the site, a path and the query, or gives an invalid URL and says why. The
 * parameter tests cover the names, order and forms of the values, and the choice of the network
 * interface whose MAC address is one of them. The setting is kept in the shared Defaults, so each
 * test that needs it sets or removes it first.
 */
#include "app/web/webparameters.h"
#include "app/web/webservice.h"
#include "kit/defaults.h"
#include "kit/kxerror.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SiteCase
{
    const char* name;
    QString setting;
    WebService::Problem problem;
    QString url;
};

void PrintTo(const SiteCase& site, std::ostream* out)
{
    *out << site.name;
}

class WebServiceSites : public ::testing::TestWithParam<SiteCase>
{};

TEST_P(WebServiceSites, AreHttpsOrPlainHttpOnTheLoopbackOnly)
{
    const SiteCase& site = GetParam();
    Defaults::shared().setValue(WebService::urlKey, site.setting);
    WebService::Problem problem = WebService::Problem::None;
    const QUrl url = WebService::urlForPath(u"/services/newscast.ashx"_s, &problem);
    EXPECT_EQ(problem, site.problem);
    EXPECT_EQ(url, QUrl(site.url));

    KXError error;
    // The form with a query and a KXError has to agree with the one above on which sites are
    // usable.
    const QUrl service = WebService::urlForPath(u"/x"_s, {{u"a"_s, u"b"_s}}, &error);
    EXPECT_EQ(service.isValid(), site.problem == WebService::Problem::None);
    EXPECT_EQ(error.isNull(), site.problem == WebService::Problem::None);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WebServiceSites,
    ::testing::Values(
        SiteCase{"Empty", u""_s, WebService::Problem::NotConfigured, {}},
        SiteCase{"Blank", u"  "_s, WebService::Problem::NotConfigured, {}},
        SiteCase{"Https", u"https://example.org/velmora/"_s, WebService::Problem::None,
                 u"https://example.org/velmora/services/newscast.ashx"_s},
        SiteCase{"HttpElsewhere", u"http://example.org"_s, WebService::Problem::NotHttps, {}},
        SiteCase{"HttpLoopback", u"http://127.0.0.1:8080"_s, WebService::Problem::None,
                 u"http://127.0.0.1:8080/services/newscast.ashx"_s},
        SiteCase{"HttpLocalhost", u"http://localhost:8080"_s, WebService::Problem::None,
                 u"http://localhost:8080/services/newscast.ashx"_s},
        SiteCase{"HttpLoopbackV6", u"http://[::1]:8080"_s, WebService::Problem::None,
                 u"http://[::1]:8080/services/newscast.ashx"_s},
        SiteCase{"LoopbackLookalike",
                 u"http://127.0.0.1.example.org"_s,
                 WebService::Problem::NotHttps,
                 {}},
        SiteCase{"File", u"file:///etc"_s, WebService::Problem::NotHttps, {}},
        SiteCase{"NoHost", u"https://"_s, WebService::Problem::NotHttps, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebService, AnEmptySettingSaysNoWebServiceIsConfigured)
{
    Defaults::shared().removeValue(WebService::urlKey);
    KXError error;
    EXPECT_FALSE(WebService::urlForPath(u"/x"_s, {}, &error).isValid());
    EXPECT_EQ(error.localizedDescription(), u"No web service is configured.");
}

TEST(WebService, QueryValuesArriveAsTheyWereWithColonsLiteral)
{
    Defaults::shared().setValue(WebService::urlKey, u"https://example.org"_s);
    // The tricky value holds characters that would split a query, end it or start an escape, so it
    // comes back whole only if they were encoded. Colons may stand in a query and must not become
    // %3A; the & after the address shows that the whole value was matched.
    const WebParameters query{{u"FRMacAddress"_s, u"0A:1B:2C:3D:4E:5F"_s},
                              {u"FRAppVersion"_s, u"0.1 (7)"_s},
                              {u"tricky"_s, u"a+b&c=d#e%f"_s}};
    const QUrl url = WebService::urlForPath(u"/x"_s, query, nullptr);
    EXPECT_TRUE(url.toEncoded().contains("FRMacAddress=0A:1B:2C:3D:4E:5F&"));
    const QList<std::pair<QString, QString>> decoded =
        QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    EXPECT_EQ(decoded, query);
}

TEST(WebParameters, PrimaryMacIsTheFirstRunningEthernetInterfaceWithAnAddress)
{
    using Interface = web::NetworkInterfaceSummary;
    // Each interface up to wireless differs from first in a flag or has no address, and
    // longAddress has eight groups instead of six. Both first and second qualify, so their order
    // in the list decides, and the result is put into upper case.
    const Interface loopback{false, true, true, u"00:00:00:00:00:00"_s};
    const Interface down{true, false, false, u"11:11:11:11:11:11"_s};
    const Interface noAddress{true, true, false, {}};
    const Interface wireless{false, true, false, u"22:22:22:22:22:22"_s};
    const Interface first{true, true, false, u"0a:bc:de:f0:12:34"_s};
    const Interface second{true, true, false, u"55:55:55:55:55:55"_s};
    const Interface longAddress{true, true, false, u"01:02:03:04:05:06:07:08"_s};

    EXPECT_EQ(
        web::primaryMACAddress({loopback, down, noAddress, wireless, longAddress, first, second}),
        u"0A:BC:DE:F0:12:34");
    EXPECT_EQ(web::primaryMACAddress({loopback, down, noAddress, wireless}), QString());
    EXPECT_EQ(web::primaryMACAddress({}), QString());
    // Reads the interfaces of the machine that runs the test, which may have none that fits, so an
    // empty result is accepted.
    const QString own = web::primaryMACAddress();
    EXPECT_TRUE(own.isEmpty() ||
                QRegularExpression(u"^([0-9A-F]{2}:){5}[0-9A-F]{2}$"_s).match(own).hasMatch())
        << own.toStdString();
}

TEST(WebParameters, UpdateParametersComeInTheirOrderAndForms)
{
    const WebParameters parameters = web::updateParameters();
    QStringList names;
    for (const auto& parameter : parameters)
        names << parameter.first;
    EXPECT_EQ(names,
              (QStringList{u"FRAppIdentifier"_s, u"FRLanguageCode"_s, u"FRMacAddress"_s,
                           u"FROSName"_s, u"FRAppVersion"_s, u"FROSVersion"_s, u"FRScreenSize"_s}));
    ASSERT_EQ(parameters.size(), 7);
    EXPECT_EQ(parameters[0].second, u"falkenrod.velmora");
    EXPECT_EQ(parameters[1].second, u"en");
    EXPECT_EQ(parameters[2].second, web::primaryMACAddress());
    EXPECT_EQ(parameters[3].second, u"MAC");
    EXPECT_EQ(parameters[4].second,
              u"%1 (%2)"_s.arg(web::applicationVersion(), web::buildNumber()));
    EXPECT_TRUE(
        QRegularExpression(u"^\\d+(\\.\\d+)* \\(\\d+\\)$"_s).match(parameters[4].second).hasMatch())
        << parameters[4].second.toStdString();
    EXPECT_EQ(parameters[5].second, QSysInfo::productVersion());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(parameters[6].second, u"%1x%2"_s.arg(screen.width()).arg(screen.height()));
    // The common parameters are the first four of these, so their order matters in both lists.
    EXPECT_EQ(web::commonParameters(), parameters.first(4));
}

} // namespace
