/*
 * Pins down what decodeEnvelope keeps, converts and refuses, by feeding it literal bodies with no
 * client or peer involved. Payload parts must come back as the exact source text, whereas code,
 * message and errors come back as decoded strings. A body that is not one complete envelope object
 * must give an empty result, not a partly filled one.
 */
#include "service/envelope.h"

#include <gtest/gtest.h>

namespace pelaso::service {
namespace {

TEST(DecodeEnvelope, KeepsDataAndMetaByteForByte) {
  const std::string data =
      R"({"b" : 1.50,  "a":"\u00e9\"", "n":[1, 2 ,{}], "big":123456789012345678901234567890})";
  const std::string meta = R"({ "current_page":1,"total" :3e2 })";
  const auto envelope = decodeEnvelope(R"({"code":"ok","message":"","payload":{"data": )" + data +
                                       R"(  , "meta":)" + meta + "\n}}");
  ASSERT_TRUE(envelope);
  EXPECT_TRUE(envelope->hasPayload);
  EXPECT_EQ(envelope->data, data);
  EXPECT_EQ(envelope->meta, meta);
}

struct DataCase {
  const char* body;
  bool hasPayload;
  const char* data;
};

// An empty data string has two meanings, which hasPayload tells apart: an empty payload object
// gives true, a null or absent payload gives false. A data value of null is neither; it arrives as
// the four characters null.
TEST(DecodeEnvelope, DataOfAnyKindPassesThroughAsRawText) {
  const DataCase cases[] = {
      {R"({"payload":{"data":"x\"y\u0041"}})", true, R"("x\"y\u0041")"},
      {R"({"payload":{"data":12.0e3 }})", true, "12.0e3"},
      {R"({"payload":{"data":-0}})", true, "-0"},
      {R"({"payload":{"data":null}})", true, "null"},
      {R"({"payload":{"data":true}})", true, "true"},
      {R"({"payload":{"data":[ ]}})", true, "[ ]"},
      {R"({"payload":{}})", true, ""},
      {R"({"payload":null})", false, ""},
      {R"({"code":"ok"})", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto envelope = decodeEnvelope(c.body);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->hasPayload, c.hasPayload);
    EXPECT_EQ(envelope->data, c.data);
  }
}

// A numeric code is turned into text, 422 into "422". A field whose errors are null or an empty
// list still keeps its entry, in the order of the body.
TEST(DecodeEnvelope, ReadsCodeMessageAndErrorsInOrder) {
  const auto envelope = decodeEnvelope(
      R"({"code":422,"message":"Data tidak valid","errors":{"phone":["wajib","angka"],"name":null,"email":[]}})");
  ASSERT_TRUE(envelope);
  EXPECT_EQ(envelope->code, "422");
  EXPECT_EQ(envelope->message, "Data tidak valid");
  ASSERT_EQ(envelope->errors.size(), 3u);
  EXPECT_EQ(envelope->errors[0].first, "phone");
  EXPECT_EQ(envelope->errors[0].second, (std::vector<std::string>{"wajib", "angka"}));
  EXPECT_EQ(envelope->errors[1].first, "name");
  EXPECT_TRUE(envelope->errors[1].second.empty());
  EXPECT_EQ(envelope->errors[2].first, "email");
  EXPECT_TRUE(envelope->errors[2].second.empty());
}

TEST(DecodeEnvelope, RejectsBodiesThatAreNotAnEnvelope) {
  const char* bodies[] = {
      "",
      "<html><body>502 Bad Gateway</body></html>",
      "[]",
      R"("ok")",
      R"({"code":"ok","payload":{"data":[1,2)",  // cut short
      R"({"code":"ok"} trailing)",
      R"({"payload":{"data":1},"x":[1,}})",  // broken where the decoder need not look
      R"({"message":{"text":"x"}})",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(decodeEnvelope(body));
  }
  // A NUL byte and junk after the object (nlohmann, which judges bodies simdjson cannot hold,
  // stops reading at a NUL byte).
  for (const std::string& body : {std::string("{\"code\":\"ok\"}\0junk", 18),
                                  std::string("{\"id\":123456789012345678901234567890} \0}", 40)}) {
    // The explicit lengths keep the bytes behind the NUL, which a plain literal would lose: 13 for
    // the object, 1 for the NUL and 4 for junk make 18.
    SCOPED_TRACE(body);
    EXPECT_FALSE(decodeEnvelope(body));
  }
}

}  // namespace
}  // namespace pelaso::service
