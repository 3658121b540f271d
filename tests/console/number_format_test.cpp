#include "number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace rt {
namespace {

struct Case {
  float value;
  const char* text;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << "value " << std::hexfloat << c.value;
  }
}

TEST(FormatNumber, WritesSignPositionDigitsAndTrailingBlank) {
  expectAll({
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {0.001f, " .001 "},
      {0.055f, " .055 "},
      {0.22f, " .22 "},
      {0.219f, " .219 "},
      {0.5f, " .5 "},
      {1.0f, " 1 "},
      {1.044f, " 1.044 "},
      {1.5f, " 1.5 "},
      {12.3f, " 12.3 "},
      {32.767f, " 32.767 "},
      {100.0f, " 100 "},
      {1234.5678f, " 1234.568 "},
      {1234567.0f, " 1234567 "},
      {9999999.0f, " 9999999 "},
      {12345678.0f, " 1.234568E+07 "},
      {10000000.0f, " 1E+07 "},
      {0.0000001f, " .0000001 "},
      {0.00000012f, " 1.2E-07 "},
      {0.00000005f, " 5E-08 "},
      {-0.5f, "-.5 "},
      {-12.5f, "-12.5 "},
      {-1234.5678f, "-1234.568 "},
      {-10000000.0f, "-1E+07 "},
      {-0.00000012f, "-1.2E-07 "},
  });
}

TEST(FormatNumber, RoundsHalfUpOnTheEighthDigitOfTheExactValue) {
  expectAll({
      // Exactly half-way: up, never to even.
      {1234567.5f, " 1234568 "},
      {1234568.5f, " 1234569 "},
      {1.0078125f, " 1.007813 "},  // exactly 1.0078125
      // Exactly 1.00484549999237060546875: the eighth digit is 4, so the nines after it are
      // ignored. Rounding to eight digits first would make it 1.0048455 and then 1.004846.
      {1.00484549999237060546875f, " 1.004845 "},
      // Exactly 1.000491499900817871093750: same, with a zero before the nines.
      {1.0004914999008178710937f, " 1.000491 "},
      // Exactly 0.999999940395355224609375: eighth digit 4, stays seven nines.
      {0.99999994f, " .9999999 "},
      // The float nearest 1.9999999 is 1.99999988079071044921875: the carry runs through nines.
      {1.9999999f, " 2 "},
      {-1.9999999f, "-2 "},
      // Exactly 9.99999950687934522...E-17: the carry adds a digit in front.
      {9.99999951e-17f, " 1E-16 "},
      // 99999992 is a float; its eighth digit is 2.
      {99999992.0f, " 9.999999E+07 "},
  });
}

TEST(FormatNumber, SwitchesToScientificOutsideSevenDigitsOrTenToTheSeven) {
  expectAll({
      {1200000.0f, " 1200000 "},
      {12345670.0f, " 1.234567E+07 "},
      {1e10f, " 1E+10 "},
      {123.4567f, " 123.4567 "},
      {0.1234567f, " .1234567 "},
      {0.0123f, " .0123 "},
      // Seven digits starting in the second decimal place would need a point eight places left
      // of the last digit.
      {0.01234567f, " 1.234567E-02 "},
      {0.000001f, " .000001 "},
      {0.0000015f, " .0000015 "},
      {0.00000015f, " 1.5E-07 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::min(), " 1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
  });
}

// The text a reaction time of k thousandths should show: k/1000 with no leading zero and no
// trailing zeros.
std::string thousandthsText(int k) {
  std::string text = " ";
  if (k >= 1000) text += std::to_string(k / 1000);
  int fraction = k % 1000;
  if (fraction != 0) {
    int places = 3;
    for (; fraction % 10 == 0; fraction /= 10) --places;
    const std::string digits = std::to_string(fraction);
    text += '.';
    text.append(places - static_cast<int>(digits.size()), '0');
    text += digits;
  }
  return text + " ";
}

TEST(FormatNumber, EveryReactionTimePrintsAsItsThousandths) {
  ASSERT_EQ(thousandthsText(219), " .219 ");
  ASSERT_EQ(thousandthsText(1044), " 1.044 ");
  for (int k = 1; k <= 32767; ++k) {
    const auto seconds = static_cast<float>(static_cast<double>(k) / 1000.0);
    ASSERT_EQ(formatNumber(seconds), thousandthsText(k)) << "k = " << k;
  }
}

}  // namespace
}  // namespace rt
