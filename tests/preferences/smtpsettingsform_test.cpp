/*
 * Feeds filled-in SMTP forms to check() and compares the first problem found, its field and its
 * message key with the table. A form is written as sender address, host, port text and the flag
 * for automatic settings. Forms that should pass have no expected field, and their key is not
 * compared.
 */
#include "app/preferences/smtpsettingsform.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Field = SmtpSettingsForm::Field;

namespace {

struct FormCase
{
    const char* name;
    SmtpSettingsForm form;
    // Null when the form passes.
    std::optional<Field> field;
    const char* key;
};

// GoogleTest calls this to print a parameter, so a failure shows the case's name instead of raw
// bytes.
void PrintTo(const FormCase& formCase, std::ostream* out)
{
    *out << formCase.name;
}

class SmtpSettingsFormCheck : public ::testing::TestWithParam<FormCase>
{};

SmtpSettingsForm manual(const QString& port)
{
    return {u"anna@example.org"_s, u"smtp.example.org"_s, port, false};
}

} // namespace

TEST_P(SmtpSettingsFormCheck, NamesTheFirstProblemAndItsField)
{
    const std::optional<SmtpSettingsForm::Problem> problem = GetParam().form.check();
    // Fatal, so that the expected field is dereferenced below only when there is one.
    ASSERT_EQ(problem.has_value(), GetParam().field.has_value());
    if (problem) {
        EXPECT_EQ(problem->field, *GetParam().field);
        EXPECT_EQ(problem->key, QString::fromUtf8(GetParam().key));
    }
}

// An empty port is missing, blanks are not a number, and a number of 24 digits is still a number,
// only out of range. With everything empty the sender is reported first. Automatic settings excuse
// the port "abc" but not an empty host. The names become test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpSettingsFormCheck,
    ::testing::Values(
        FormCase{"AutomaticIgnoresALetterPort",
                 {u"anna@example.org"_s, u"smtp.example.org"_s, u"abc"_s, true},
                 std::nullopt,
                 ""},
        FormCase{"EmptyPort", manual(u""_s), Field::Port, "NoPort"},
        FormCase{"LetterPort", manual(u"x"_s), Field::Port, "PortIsNotNumber"},
        FormCase{"BlankPort", manual(u"  "_s), Field::Port, "PortIsNotNumber"},
        FormCase{"NegativePort", manual(u"-5"_s), Field::Port, "PortOutOfRange"},
        FormCase{"ZeroPort", manual(u"0"_s), Field::Port, "PortOutOfRange"},
        FormCase{"PortBeyondTheRange", manual(u"99999"_s), Field::Port, "PortOutOfRange"},
        FormCase{"HugePort", manual(u"123456789012345678901234"_s), Field::Port, "PortOutOfRange"},
        FormCase{"SubmissionPort", manual(u"587"_s), std::nullopt, ""},
        FormCase{"HighestPort", manual(u"65535"_s), std::nullopt, ""},
        FormCase{
            "EmptySenderComesFirst", {u""_s, u""_s, u""_s, false}, Field::FromEmail, "NoFromEmail"},
        FormCase{"EmptyHost",
                 {u"anna@example.org"_s, u""_s, u"587"_s, true},
                 Field::HostName,
                 "NoHostName"}),
    [](const auto& info) { return std::string(info.param.name); });
