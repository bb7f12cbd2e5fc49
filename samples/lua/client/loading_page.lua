-- The loading page's script hooks. The sample has no loading page of its own yet: the pages
-- are acknowledged and nothing is drawn.
loadingUiPage = {}

function loadingUiPage.loading_page(page, progress, speed)
end

function loadingUiPage.edit_mode()
end
