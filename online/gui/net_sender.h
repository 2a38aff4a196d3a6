#pragma once
// The requests of the club's services on the real transport: the shared HTTP client of net/, with the
// User-Agent and read time-out each request asks for. From the interface thread the exchange runs through
// RunResponsive, so the window keeps painting and takes no input until the reply is there.

#include "net/http_client.h"
#include "online/client.h"

namespace zandrel {

class TNetRequestSender : public TRequestSender {
public:
    // `responsive` false runs each exchange in place (a caller that is already off the interface thread).
    explicit TNetRequestSender(THttpClient& client, bool responsive = true);

    TReply Post(const TRequest& request, const TPostSettings& settings) override;

private:
    THttpClient& FClient;
    bool FResponsive;
};

}  // namespace zandrel
