#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Signature Version 4 of the cloud provider's request signing (HMAC-SHA256 over a canonical
// form of the request), as the object store and the provider's other services check it.
//
// The request is given as it goes on the wire: the path and query exactly as they stand in the
// address (percent-encoded), every header that is to be signed (the date header included), and
// the hex SHA-256 of the body. The canonical path is the path with each segment decoded and
// encoded again (unreserved characters plain, everything else as upper-case %XX), without dot
// segment removal, as the object store wants it; query parameters are decoded, encoded again
// and sorted by name, then value. Header names are lower-cased, values trimmed with inner runs
// of blanks folded to one, and repeated names joined with ",".

// Who signs: the access key pair, and the session token of temporary credentials (empty for
// a long-lived key). Never written to any log.
struct SigV4Credentials {
    std::string accessKeyId;
    std::string secretAccessKey;
    std::string sessionToken;
};

struct SigV4Request {
    std::string method;
    std::string path;   // "/" when empty
    std::string query;  // without the "?"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string payloadHash;  // hex SHA-256 of the body
};

// Every step, so each can be compared with the published examples.
struct SigV4Signature {
    std::string canonicalRequest;
    std::string stringToSign;
    std::string signature;      // hex
    std::string authorization;  // the Authorization header's value
};

// `amzDate` is the request's time as in its X-Amz-Date header ("20150830T123600Z"); its first
// eight characters are the scope's date.
SigV4Signature SignV4(const SigV4Request& request, const SigV4Credentials& credentials,
                      std::string_view region, std::string_view service, std::string_view amzDate);

// The headers as the lines a request sends ("Name: value"), and last the Authorization line
// when `authorization` is not empty (an unsigned request sends none).
std::vector<std::string> HeaderLines(
    const std::vector<std::pair<std::string, std::string>>& headers,
    std::string_view authorization);

// The marker that stands in the payload hash of a body sent in signed chunks.
inline constexpr std::string_view kStreamingPayload = "STREAMING-AWS4-HMAC-SHA256-PAYLOAD";
// The marker of a body that is not signed (presigned addresses).
inline constexpr std::string_view kUnsignedPayload = "UNSIGNED-PAYLOAD";

// A body sent in signed chunks ("aws-chunked"): the request itself is signed with SignV4 and
// the payload hash kStreamingPayload (the seed); every chunk then carries a signature chained
// to the one before, and an empty chunk ends the body.
class SigV4ChunkSigner {
  public:
    SigV4ChunkSigner(const SigV4Signature& seed, const SigV4Credentials& credentials,
                     std::string_view region, std::string_view service, std::string_view amzDate);

    // The string to sign and the signature of `data` as the next chunk; each call moves the
    // chain on.
    struct Chunk {
        std::string stringToSign;
        std::string signature;
        // hex(size) ";chunk-signature=" signature CRLF data CRLF
        std::string framed;
    };
    Chunk Next(std::string_view data);

  private:
    std::string signingKey_;
    std::string amzDate_;
    std::string scope_;
    std::string previous_;
};

// The whole length of a chunked body for `decodedLength` payload bytes cut into chunks of
// `chunkSize` bytes (the last one shorter), the final empty chunk included.
unsigned long long ChunkedBodyLength(unsigned long long decodedLength,
                                     unsigned long long chunkSize);

// A presigned address's query: the request's own query plus the signing parameters
// (algorithm, credential, date, expiry, signed headers, and the session token of temporary
// credentials), each encoded, then "X-Amz-Signature". The request's headers (at least Host)
// are signed; its payload hash is normally kUnsignedPayload. `canonicalRequest` and
// `stringToSign` receive the steps.
struct SigV4Presigned {
    std::string canonicalRequest;
    std::string stringToSign;
    std::string signature;
    std::string query;  // without the "?"
};
SigV4Presigned PresignV4(const SigV4Request& request, const SigV4Credentials& credentials,
                         std::string_view region, std::string_view service,
                         std::string_view amzDate, long long expiresSeconds);

// Hex SHA-256 of `data`, lower case.
std::string Sha256Hex(std::string_view data);
// Hex MD5 of `data`, lower case (the maker's web API authorises its token scripts with it).
std::string Md5Hex(std::string_view data);

// Percent-encoding of the signing rules: A-Z a-z 0-9 - . _ ~ stay, and "/" too when
// `keepSlash`; every other byte becomes %XX in upper case.
std::string UriEncode(std::string_view text, bool keepSlash);

// The time as X-Amz-Date wants it, in UTC: "YYYYMMDDTHHMMSSZ".
std::string AmzDate(long long secondsSinceEpoch);

}  // namespace platform
