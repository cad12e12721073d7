// JavaScript the game's web build links in (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's backing store by the device pixel ratio; above 2
  // the extra pixels cost frame time on a phone and are not seen: capped.
  emscripten_get_device_pixel_ratio: function() {
    var r = (typeof devicePixelRatio === 'number' && devicePixelRatio > 0) ? devicePixelRatio : 1;
    return Math.min(r, 2);
  },

  // The share pop-up: the browser's share sheet where it has one, else a
  // clipboard copy. Reports to qm_web_share_done: 0 shared (or the player
  // closed the sheet), 1 copied, 2 nothing worked.
  // SDL's audio and main loop call these from their own JavaScript, which
  // the linker does not see: pulled in here, by something the game uses.
  qm_share__deps: ['$autoResumeAudioContext', '$dynCall'],
  qm_share: function(titlePtr, textPtr, urlPtr) {
    var title = UTF8ToString(titlePtr), text = UTF8ToString(textPtr), url = UTF8ToString(urlPtr);
    function done(outcome) { Module.ccall('qm_web_share_done', null, ['number'], [outcome]); }
    function copy() {
      if (!navigator.clipboard || !navigator.clipboard.writeText) { done(2); return; }
      navigator.clipboard.writeText(text).then(function() { done(1); }, function() { done(2); });
    }
    if (navigator.share) {
      var data = {title: title, text: text};
      if (url) data.url = url;
      navigator.share(data).then(function() { done(0); }, function(e) {
        if (e && e.name === 'AbortError') done(0); else copy();
      });
    } else {
      copy();
    }
  },
});
