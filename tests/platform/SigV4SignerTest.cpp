/*
 * Signs requests with SignV4 and compares the resulting strings with known ones. One test rebuilds
 * requests from a JSON file of examples and checks the three strings that derive from one another:
 * canonical request, string to sign, Authorization header. A table of hand-written requests then
 * looks at the canonical request alone, where the expected text can be read by eye. The remaining
 * tests compare signatures with a base signature after changing one input at a time, and check the
 * date text that a caller passes to SignV4. The tests share no state and can run in any order.
 */
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/SigV4Signer.h"

using platform::SignV4;
using platform::SigV4Credentials;
using platform::SigV4Request;
using platform::SigV4Signature;

namespace {

// A file that can't be opened reads as empty input, on which parse throws, so the calling test
// fails instead of running without examples.
nlohmann::json LoadExamples() {
    std::ifstream in(SPOT_SIGV4_EXAMPLES);
    return nlohmann::json::parse(in);
}

// The published examples: each step (canonical request, string to sign, Authorization
// header) must come out exactly, so a fault shows in the step that introduced it.
TEST(SigV4SignerTest, ReproducesThePublishedExamplesStepByStep) {
    const nlohmann::json examples = LoadExamples();
    // One set of keys, region and service covers every example. Reading with at() makes a missing
    // key throw, where operator[] on a const object would be undefined.
    const nlohmann::json& config = examples.at("config");
    const SigV4Credentials credentials{config.at("accessKeyId"), config.at("secretAccessKey"), ""};
    // Without this check an empty list would skip the loop and the test would pass having compared
    // nothing.
    ASSERT_FALSE(examples.at("tests").empty());
    for (const nlohmann::json& example : examples.at("tests")) {
        SCOPED_TRACE(example.at("name").get<std::string>());
        const nlohmann::json& given = example.at("request");
        SigV4Request request;
        request.method = given.at("method");
        request.path = given.at("path");
        request.query = given.at("query");
        // SignV4 takes the time as an argument of its own, so it is picked out of the example's
        // headers to keep the two in agreement.
        std::string amzDate;
        for (const nlohmann::json& header : given.at("headers")) {
            // Headers are appended in the order of the example, and a name that occurs twice stays
            // two entries; merging and sorting are left to the signer under test.
            request.headers.emplace_back(header.at(0), header.at(1));
            // The match is exact, so a header spelled in another case would leave amzDate empty.
            if (header.at(0) == "X-Amz-Date")
                amzDate = header.at(1);
        }
        // The signer is given the hash, not the body, so the caller computes it even when the body
        // is empty.
        request.payloadHash = platform::Sha256Hex(given.at("body").get<std::string>());

        const SigV4Signature signature =
            SignV4(request, credentials, config.at("region").get<std::string>(),
                   config.at("service").get<std::string>(), amzDate);
        // The string to sign contains a hash of the canonical request, and the signature is
        // computed over the string to sign. When several of these checks fail, start with the
        // first; the later ones follow from it.
        EXPECT_EQ(signature.canonicalRequest, example.at("creq").get<std::string>());
        EXPECT_EQ(signature.stringToSign, example.at("sts").get<std::string>());
        EXPECT_EQ(signature.authorization, example.at("authz").get<std::string>());
        // The signed request is the request with this Authorization header added.
        EXPECT_EQ(
            example.at("req").get<std::string>() + "\nAuthorization: " + signature.authorization,
            example.at("sreq").get<std::string>());
    }
}

// The canonical form of what the examples leave out: encoded paths and queries, repeated
// parameters and headers, blanks in header values.
TEST(SigV4SignerTest, CanonicalFormOfPathsQueriesAndHeaders) {
    struct Case {
        const char* name;
        std::string path;
        std::string query;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string canonical;  // the canonical request without its last line
    };
    // The canonical text is method, path, query, one line per header, a blank line, the signed
    // header names and the payload hash. With no query the third line is empty, hence the two line
    // breaks after the path. In "token=a+b%3d" the plus is read as a blank and written as %20,
    // while %3d is decoded to an equals sign and encoded again as %3D, giving "token=a%20b%3D".
    const std::vector<Case> cases = {
        {"each byte outside the unreserved set is encoded once, upper case",
         "/bucket/odd%20names/a%20b~c.txt",
         "",
         {{"Host", "h"}},
         "GET\n/bucket/odd%20names/a%20b~c.txt\n\nhost:h\n\nhost\n"},
        {"lower-case escapes and raw bytes come out the same",
         "/bucket/%c3%bc/%C3%BC/\xc3\xbc",
         "",
         {{"Host", "h"}},
         "GET\n/bucket/%C3%BC/%C3%BC/%C3%BC\n\nhost:h\n\nhost\n"},
        {"dot segments and double slashes stay as the object store keeps them",
         "/bucket/a//./b",
         "",
         {{"Host", "h"}},
         "GET\n/bucket/a//./b\n\nhost:h\n\nhost\n"},
        {"an empty path is the root", "", "", {{"Host", "h"}}, "GET\n/\n\nhost:h\n\nhost\n"},
        {"parameters sort by name then value; a bare name gets an empty value",
         "/",
         "prefix=b&list-type=2&a=2&a=1&flag",
         {{"Host", "h"}},
         "GET\n/\na=1&a=2&flag=&list-type=2&prefix=b\nhost:h\n\nhost\n"},
        {"query values are encoded, a slash included",
         "/",
         "prefix=qjv%2Flevels%2F&token=a+b%3d",
         {{"Host", "h"}},
         "GET\n/\nprefix=qjv%2Flevels%2F&token=a%20b%3D\nhost:h\n\nhost\n"},
        {"header names are lower-cased and sorted, values trimmed and folded",
         "/",
         "",
         {{"X-Amz-Date", "20150830T123600Z"}, {"My-Header", "  a   b \t c  "}, {"Host", "h"}},
         "GET\n/\n\nhost:h\nmy-header:a b c\nx-amz-date:20150830T123600Z\n\n"
         "host;my-header;x-amz-date\n"},
        {"a repeated header is one line, its values joined with a comma",
         "/",
         "",
         {{"My-Header", "one"}, {"Host", "h"}, {"my-header", "two"}},
         "GET\n/\n\nhost:h\nmy-header:one,two\n\nhost;my-header\n"},
    };
    const SigV4Credentials credentials{"AKIDEXAMPLE", "secret", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The signer puts the payload hash into the last line as given, so a plain word can stand
        // there and the expected texts need no real digest.
        const SigV4Request request{"GET", c.path, c.query, c.headers, "HASH"};
        const SigV4Signature signature =
            SignV4(request, credentials, "us-west-2", "s3", "20150830T123600Z");
        EXPECT_EQ(signature.canonicalRequest, c.canonical + "HASH");
    }
}

// Every comparison changes a single argument against the base call, so an equal signature points
// at the input that was ignored.
TEST(SigV4SignerTest, SignatureDependsOnSecretRegionAndDate) {
    const SigV4Request request{"GET", "/", "", {{"Host", "h"}}, platform::Sha256Hex("")};
    const SigV4Credentials credentials{"AKIDEXAMPLE", "secret", ""};
    const std::string base =
        SignV4(request, credentials, "us-west-2", "s3", "20150830T123600Z").signature;
    // An HMAC-SHA256 result has 32 bytes, which makes 64 hexadecimal digits.
    EXPECT_EQ(base.size(), 64u);
    // The secrets differ in the case of their last letter, so the key must enter byte for byte.
    EXPECT_NE(SignV4(request, {"AKIDEXAMPLE", "secreT", ""}, "us-west-2", "s3", "20150830T123600Z")
                  .signature,
              base);
    EXPECT_NE(SignV4(request, credentials, "us-east-1", "s3", "20150830T123600Z").signature, base);
    // The same day's key with another time of day signs another string.
    EXPECT_NE(SignV4(request, credentials, "us-west-2", "s3", "20150830T123601Z").signature, base);
}

TEST(SigV4SignerTest, AmzDateIsUtc) {
    // The epoch itself shows the zero padding of the time. The second value is 16677 whole days
    // plus 45360 seconds, which is 12:36:00; a conversion to local time would shift it on a
    // machine outside UTC.
    EXPECT_EQ(platform::AmzDate(0), "19700101T000000Z");
    EXPECT_EQ(platform::AmzDate(1440938160), "20150830T123600Z");
}

}  // namespace
