// Texts of numbers and dates in the model tests follow one known locale,
// whatever the machine's.
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class EnglishLocale : public ::testing::Environment {
public:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

const auto* const kEnglishLocale = ::testing::AddGlobalTestEnvironment(new EnglishLocale);

} // namespace
