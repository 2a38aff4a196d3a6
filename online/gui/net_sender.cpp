/*
 * Sends one club request over a borrowed HTTP client. It copies the request's fields into form
 * fields, sets the User-Agent and, when positive, the read time-out, and posts raw or as a field
 * list by the request's form. The net result becomes the reply.
 */
#include "online/gui/net_sender.h"

#include "ui/gui/responsive.h"

namespace zandrel {

TNetRequestSender::TNetRequestSender(THttpClient& client, bool responsive) : FClient(client), FResponsive(responsive)
{}

TReply TNetRequestSender::Post(const TRequest& request, const TPostSettings& settings)
{
    TFormFields fields;
    fields.reserve(request.Fields.size());
    for (const TField& f : request.Fields)
        fields.emplace_back(f.Name, f.Value);
    auto exchange = [&] {
        FClient.SetUserAgent(settings.UserAgent);
        // once a records or statistics read set it, the time-out stays on the shared client
        if (settings.ReadTimeoutMs > 0)
            FClient.SetReadTimeout(std::chrono::milliseconds(settings.ReadTimeoutMs));
        return request.Form == TBodyForm::Raw ? FClient.PostRawForm(settings.Url, fields)
                                              : FClient.PostFieldList(settings.Url, fields);
    };
    // Runs through RunResponsive only when the sender was built responsive; otherwise it runs in
    // place on the calling thread.
    const TNetResult result = FResponsive ? RunResponsive(exchange) : exchange();
    TReply reply;
    reply.Ok = result.Ok;
    reply.Body = result.Body;
    reply.Error = result.Error;
    return reply;
}

}  // namespace zandrel
