<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>Travik 游戏盒 · 下次见</title>
<style>
body { margin: 0; font-family: 宋体; font-size: 14px; color: #333333; background: #EEF5FC; }
.top { background: #1576D0; color: #FFFFFF; height: 118px; padding: 26px 40px 0 40px; }
.top h1 { font-size: 30px; margin: 0; }
.top p { font-size: 16px; margin: 14px 0 0 0; color: #DDEBFA; }
.cards { padding: 26px 22px 0 22px; height: 290px; }
.card { float: left; width: 298px; height: 270px; margin: 0 10px; background: #FFFFFF; border: 1px solid #C6DCF2; }
.pic { height: 120px; color: #FFFFFF; font-size: 26px; font-weight: bold; text-align: center; line-height: 120px; }
.red { background: #E0533F; }
.green { background: #2E9E5B; }
.gold { background: #E39B1C; }
.card h2 { font-size: 18px; margin: 14px 16px 6px 16px; color: #1F4E86; }
.card p { margin: 0 16px; line-height: 22px; }
.card a { display: block; margin: 14px 16px 0 16px; width: 110px; height: 30px; line-height: 30px; text-align: center;
  background: #1576D0; color: #FFFFFF; text-decoration: none; }
.foot { clear: both; text-align: center; color: #7A8CA3; padding-top: 18px; }
.foot a { color: #0B5EA8; }
</style>
</head>
<body>
<div class="top"><h1>感谢使用 Travik 游戏盒，下次见！</h1><p>今日精选：三款新游戏，登录即送礼包</p></div>
<div class="cards">
<div class="card"><div class="pic red">龙城霸业</div><h2>龙城霸业</h2><p>经典三职业，万人同屏攻城，开服首日送坐骑。</p>
<a id="game1" href="/Pages/Games/Longcheng.html" target="_blank">立即体验</a></div>
<div class="card"><div class="pic green">开心农场</div><h2>开心农场</h2><p>种菜、养鱼、串门偷菜，和好友一起经营农场。</p>
<a id="game2" href="/Pages/Games/Farm.html" target="_blank">立即体验</a></div>
<div class="card"><div class="pic gold">极速赛车</div><h2>极速赛车</h2><p>二十条赛道，百款赛车改装，周末排位赛开启。</p>
<a id="game3" href="/Pages/Games/Racing.html" target="_blank">立即体验</a></div>
</div>
<p class="foot">每天都有新游戏 · <a href="/Pages/Games/index.html" target="_blank">查看全部游戏</a></p>
</body>
</html>
